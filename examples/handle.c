/* The handle API with a time limit, as a game that must not freeze uses it. */
#include <stdio.h>
#include <string.h>
#include <tavrend.h>

int main(void)
{
    const char *tiles = "0 0 0 0  0 4 0 0  0 8 0 0  0 12 0 0  4 0 0 1  4 8 0 1";

    tavrend_solver_t *solver = tavrend_solver_create();
    if (!solver) return 2;
    tavrend_options_t options;
    tavrend_options_init(&options);
    options.seed = 42;
    options.time_limit_ms = 200; /* never freeze the game */

    tavrend_result_t result = {.size = sizeof result};
    if (tavrend_solve(solver, tiles, 0, 0, &options, &result) != 0) return 2;
    printf("%s, %d tiles left\n", tavrend_status_name(result.status), result.left);
    for (int i = 0; i < result.npairs; ++i) {
        tavrend_tile_t pair[2];
        tavrend_solution_pair(solver, i, pair);
        printf("pair %d: (%d, %d, %d) and (%d, %d, %d), group %d\n", i + 1, pair[0].row, pair[0].col,
               pair[0].lev, pair[1].row, pair[1].col, pair[1].lev, pair[0].group);
    }
    tavrend_solver_free(solver);
    return result.status == TAVREND_SOLVED ? 0 : 1;
}
