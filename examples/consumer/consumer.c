/* A game's use of an installed tavrend: deal game number 7 of the series
 * 2026 on a small layout, then solve it with a handle.  Built by the
 * CMakeLists.txt beside it (find_package), or with pkg-config:
 *   cc consumer.c $(pkg-config --cflags --libs tavrend) -o consumer */
#include <stdio.h>
#include <tavrend.h>

int main(void)
{
    /* Eight tiles that all stand free: two groups of four. */
    const tavrend_position_t layout[8] = {{0, 0, 0}, {0, 4, 0}, {0, 8, 0}, {0, 12, 0},
                                          {4, 0, 0}, {4, 4, 0}, {4, 8, 0}, {4, 12, 0}};
    int32_t groups[8];
    const uint64_t seed = tavrend_deal_seed(2026, 7);
    if (tavrend_deal(layout, 8, seed, groups) != 0) return 2;

    char tiles[8 * TAVREND_LINE_BYTES + 1];
    int used = 0;
    for (int i = 0; i < 8; ++i)
        used += snprintf(tiles + used, sizeof tiles - (size_t)used, "%d %d %d %d\n", (int)layout[i].row,
                         (int)layout[i].col, (int)layout[i].lev, (int)groups[i]);

    tavrend_solver_t *solver = tavrend_solver_create();
    if (!solver) return 2;
    tavrend_options_t options;
    tavrend_options_init(&options);
    options.seed = seed;
    tavrend_result_t result = {.size = sizeof result};
    const int rc = tavrend_solve(solver, tiles, 0, 0, &options, &result);
    tavrend_solver_free(solver);
    if (rc != 0) return 2;
    printf("tavrend %s: game 7 %s, %d tiles left\n", tavrend_version_string(), tavrend_status_name(result.status),
           (int)result.left);
    return result.status == TAVREND_SOLVED ? 0 : 1;
}
