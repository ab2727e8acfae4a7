/*
 * A Windows host of tavrend.dll, written the way a game is: no import
 * library, no header functions called, just LoadLibrary, GetProcAddress and
 * cdecl function pointers.  It checks what a game relies on:
 *   - the plain export names (and no decorated ones), the version resource;
 *   - a small layout solved, its text compared byte for byte;
 *   - a Turtle dealt by the DLL's tavrend_deal and solved, its text in the
 *     promised format and its moves legal by the DLL's own replay of a
 *     history (tavrend_rescue): a C host has no other copy of the rules;
 *   - a rejected list and a text too short: result, untouched text and the
 *     diagnostic read through the second export;
 *   - on 32-bit Windows, the stack pointer after a few hundred thousand
 *     calls (a stdcall/cdecl mismatch moves it on every call);
 *   - the recursive search on hard deals, on a thread with a 1 MiB stack.
 *
 *   host.exe TURTLE   (TURTLE: the layout file, "row col lev" a line)
 * Exits 0 when every check passes.
 */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tavrend.h" /* for the types and version macros only */

typedef double(__cdecl *tavrend_fn)(char *text, double first, double second);
typedef int(__cdecl *diagnostic_fn)(tavrend_diagnostic_t *out);
typedef unsigned(__cdecl *version_number_fn)(void);
typedef const char *(__cdecl *status_name_fn)(int code);
typedef tavrend_solver_t *(__cdecl *create_fn)(void);
typedef void(__cdecl *free_fn)(tavrend_solver_t *solver);
typedef void(__cdecl *options_init_fn)(tavrend_options_t *options, size_t size);
typedef int(__cdecl *solve_fn)(tavrend_solver_t *solver, const char *tiles, int32_t first, int32_t second,
                               const tavrend_options_t *options, tavrend_result_t *result);
typedef int(__cdecl *solution_text_fn)(const tavrend_solver_t *solver, char *out, size_t size);
typedef int(__cdecl *deal_fn)(const tavrend_position_t *positions, int32_t n, uint64_t seed, int32_t *groups);
typedef int(__cdecl *rescue_fn)(tavrend_solver_t *solver, const char *tiles, const tavrend_position_t *moves,
                                int32_t nmoves, const tavrend_options_t *options, tavrend_rescue_t *out);

static struct {
    tavrend_fn solve;
    diagnostic_fn last_diagnostic;
    version_number_fn version_number;
    status_name_fn status_name;
    create_fn solver_create;
    free_fn solver_free;
    options_init_fn options_init;
    solve_fn handle_solve;
    solution_text_fn solution_text;
    deal_fn deal;
    rescue_fn rescue;
} dll;

static int nchecks, nfailed;

#define CHECK(cond, ...)                                                   \
    do {                                                                   \
        ++nchecks;                                                         \
        if (!(cond)) {                                                     \
            ++nfailed;                                                     \
            printf("host.c:%d: FAILED %s: ", __LINE__, #cond);             \
            printf(__VA_ARGS__);                                           \
            printf("\n");                                                  \
            fflush(stdout);                                                \
        }                                                                  \
    } while (0)

/* ---- Tiles, the Turtle, the deal, and the replay ---------------------------- */

enum { maxtiles = TAVREND_MAX_TILES };

typedef struct {
    int row, col, lev, group;
} tile_t;

typedef struct {
    tile_t tiles[maxtiles];
    int n;
} deal_t;

/* The positions of a layout file in file order; '#' lines are comments. */
static int readlayout(const char *path, deal_t *d)
{
    char line[256];
    FILE *f = fopen(path, "r");
    d->n = 0;
    if (!f) return 0;
    while (fgets(line, sizeof line, f) && d->n < maxtiles) {
        tile_t *t = &d->tiles[d->n];
        if (line[0] == '#') continue;
        if (sscanf(line, "%d %d %d", &t->row, &t->col, &t->lev) == 3) ++d->n;
    }
    fclose(f);
    return d->n;
}

/* The groups dealt by the library's one dealing rule, tavrend_deal. */
static int dealgroups(deal_t *d, uint64_t seed)
{
    tavrend_position_t positions[maxtiles];
    int32_t groups[maxtiles];
    int i;
    for (i = 0; i < d->n; ++i) {
        positions[i].row = d->tiles[i].row;
        positions[i].col = d->tiles[i].col;
        positions[i].lev = d->tiles[i].lev;
    }
    if (dll.deal(positions, d->n, seed, groups) != 0) return 0;
    for (i = 0; i < d->n; ++i) d->tiles[i].group = groups[i];
    return 1;
}

/* The tile list, padded with blanks to 12 bytes a tile. */
static char *tilelist(const deal_t *d)
{
    size_t size = (size_t)d->n * TAVREND_LINE_BYTES + 1, used = 0;
    char *text = malloc(size);
    int i;
    if (!text) return NULL;
    for (i = 0; i < d->n; ++i)
        used += (size_t)sprintf(text + used, "%d %d %d %d\n", d->tiles[i].row, d->tiles[i].col,
                                d->tiles[i].lev, d->tiles[i].group);
    memset(text + used, ' ', size - 1 - used);
    text[size - 1] = '\0';
    return text;
}

/* Replays the lines of text: each line "RR CC LL GG\n", 12 bytes, naming a
 * tile of the deal with its group, and the moves they make legal at their
 * turn by the DLL's replay of a history (tavrend_rescue).  Returns the
 * number of tiles taken, or -1 (and says why). */
static int replay(const deal_t *d, const char *text)
{
    static tavrend_position_t moves[maxtiles];
    tavrend_solver_t *solver;
    tavrend_options_t options;
    tavrend_rescue_t r;
    char *list;
    int n = 0, rc;
    const char *p;
    for (p = text; *p; p += 12, ++n) {
        int row, col, lev, group, k, found = -1;
        if (n >= maxtiles || strlen(p) < 12 || p[11] != '\n' ||
            sscanf(p, "%2d %2d %2d %2d", &row, &col, &lev, &group) != 4) {
            printf("replay: line %d malformed\n", n + 1);
            return -1;
        }
        for (k = 0; k < d->n; ++k)
            if (d->tiles[k].row == row && d->tiles[k].col == col && d->tiles[k].lev == lev) found = k;
        if (found < 0 || d->tiles[found].group != group) {
            printf("replay: line %d names no tile of the deal\n", n + 1);
            return -1;
        }
        moves[n].row = row;
        moves[n].col = col;
        moves[n].lev = lev;
    }
    if (n % 2) {
        printf("replay: odd number of lines\n");
        return -1;
    }
    solver = dll.solver_create();
    list = tilelist(d);
    dll.options_init(&options, sizeof options);
    r.size = sizeof r;
    rc = solver && list ? dll.rescue(solver, list, moves, n / 2, &options, &r) : -1;
    dll.solver_free(solver);
    free(list);
    if (rc != 0 || r.illegal >= 0) {
        printf("replay: rc %d, move %d is not legal\n", rc, rc == 0 ? (int)r.illegal : -1);
        return -1;
    }
    return d->n - r.nleft;
}

/* ---- The cases --------------------------------------------------------------- */

static HMODULE load(void)
{
    HMODULE h = LoadLibraryA("tavrend.dll");
    CHECK(h != NULL, "LoadLibrary(\"tavrend.dll\") failed, error %lu", GetLastError());
    if (!h) return NULL;
    /* FARPROC to the typed pointer; the cast through void (*)(void) keeps
     * -Wcast-function-type quiet. */
    dll.solve = (tavrend_fn)(void (*)(void))GetProcAddress(h, "tavrend");
    dll.last_diagnostic = (diagnostic_fn)(void (*)(void))GetProcAddress(h, "tavrend_last_diagnostic");
    dll.version_number = (version_number_fn)(void (*)(void))GetProcAddress(h, "tavrend_version_number");
    dll.status_name = (status_name_fn)(void (*)(void))GetProcAddress(h, "tavrend_status_name");
    dll.solver_create = (create_fn)(void (*)(void))GetProcAddress(h, "tavrend_solver_create");
    dll.solver_free = (free_fn)(void (*)(void))GetProcAddress(h, "tavrend_solver_free");
    dll.options_init = (options_init_fn)(void (*)(void))GetProcAddress(h, "tavrend_options_init_sized");
    dll.handle_solve = (solve_fn)(void (*)(void))GetProcAddress(h, "tavrend_solve");
    dll.solution_text = (solution_text_fn)(void (*)(void))GetProcAddress(h, "tavrend_solution_text");
    dll.deal = (deal_fn)(void (*)(void))GetProcAddress(h, "tavrend_deal");
    dll.rescue = (rescue_fn)(void (*)(void))GetProcAddress(h, "tavrend_rescue");
    CHECK(dll.solve && dll.last_diagnostic && dll.version_number && dll.status_name && dll.solver_create &&
              dll.solver_free && dll.options_init && dll.handle_solve && dll.solution_text && dll.deal &&
              dll.rescue,
          "an export is missing");
    /* Decorated names would mean a stdcall or C++ export. */
    CHECK(GetProcAddress(h, "_tavrend") == NULL && GetProcAddress(h, "tavrend@20") == NULL &&
              GetProcAddress(h, "_tavrend@20") == NULL,
          "a decorated name is exported");
    return h;
}

static void checkversion(HMODULE h)
{
    char path[MAX_PATH];
    DWORD ignored = 0, size;
    VS_FIXEDFILEINFO *info = NULL;
    UINT len = 0;
    void *block;
    const DWORD ms = (TAVREND_VERSION_MAJOR << 16) | TAVREND_VERSION_MINOR;
    const DWORD ls = (DWORD)TAVREND_VERSION_PATCH << 16;

    CHECK(dll.version_number() == TAVREND_VERSION_NUMBER, "version %u", dll.version_number());
    CHECK(GetModuleFileNameA(h, path, sizeof path) > 0, "GetModuleFileName failed");
    size = GetFileVersionInfoSizeA(path, &ignored);
    CHECK(size > 0, "no version resource in %s", path);
    if (size == 0) return;
    block = malloc(size);
    if (block && GetFileVersionInfoA(path, 0, size, block) && VerQueryValueA(block, "\\", (void **)&info, &len) &&
        len >= sizeof *info) {
        CHECK(info->dwFileVersionMS == ms && info->dwFileVersionLS == ls, "file version %lx.%lx",
              info->dwFileVersionMS, info->dwFileVersionLS);
        CHECK(info->dwProductVersionMS == ms && info->dwProductVersionLS == ls, "product version %lx.%lx",
              info->dwProductVersionMS, info->dwProductVersionLS);
    } else {
        CHECK(0, "the version resource cannot be read");
    }
    free(block);
}

/* Three layers of forced moves: the pair of group 3 on top first, then the
 * ends of the row (group 1), then its middle (group 2). */
static void smalllayout(void)
{
    static const char list[] = "0 1 1 3\n0 5 1 3\n0 0 0 1\n0 2 0 2\n0 4 0 2\n0 6 0 1\n";
    static const char answer[] = "00 01 01 03\n00 05 01 03\n00 00 00 01\n00 06 00 01\n00 02 00 02\n00 04 00 02\n";
    char text[100 + 8], want[sizeof text];
    double r;

    /* A 99-byte text padded with blanks, then guard bytes past its NUL. */
    memset(text, ' ', 99);
    memcpy(text, list, sizeof list - 1);
    text[99] = '\0';
    memset(text + 100, 0x5a, 8);
    memcpy(want, text, sizeof text);
    memcpy(want, answer, sizeof answer); /* the lines and their NUL */

    r = dll.solve(text, 0.0, 0.0);
    CHECK(r == 0.0, "result %g", r);
    CHECK(memcmp(text, want, sizeof text) == 0, "text \"%.*s\"", 72, text);
}

static void turtle(const char *layout, uint64_t seed)
{
    deal_t d;
    char *text;
    double r;
    if (!readlayout(layout, &d)) {
        CHECK(0, "cannot read %s", layout);
        return;
    }
    CHECK(d.n == 144, "%d positions in %s", d.n, layout);
    CHECK(dealgroups(&d, seed), "tavrend_deal refused %s", layout);
    text = tilelist(&d);
    r = dll.solve(text, 0.0, 0.0);
    CHECK(r == 0.0, "turtle deal %u: result %g", (unsigned)seed, r);
    CHECK(replay(&d, text) == 144, "turtle deal %u: the answer does not replay", (unsigned)seed);
    free(text);
}

static void rejected(void)
{
    /* Row 40 is off the grid: the second tile fails the reading check. */
    char text[] = "5 5 0 7  40 5 0 7                                              ";
    char copy[sizeof text];
    tavrend_diagnostic_t diag;
    double r;
    memcpy(copy, text, sizeof text);
    r = dll.solve(text, 3.0, 1.0);
    CHECK(r == 5.0, "result %g, want the larger bound + 2", r);
    CHECK(memcmp(text, copy, sizeof text) == 0, "a rejected text was changed");
    CHECK(dll.last_diagnostic(&diag) == 1, "no diagnostic");
    CHECK(diag.line == 1048, "line %d", (int)diag.line);
    CHECK(diag.source && strcmp(diag.source, "Tavrendr") == 0, "source %s", diag.source ? diag.source : "NULL");
    CHECK(diag.condition && strncmp(diag.condition, "k < 4*maxquartets && ", 21) == 0, "condition %s",
          diag.condition ? diag.condition : "NULL");
    CHECK(diag.tile == 1 && diag.row == 40, "tile %d row %d", (int)diag.tile, (int)diag.row);
}

static void tooshort(void)
{
    /* A solvable list with no room for its answer (48 bytes, 72 needed). */
    char text[] = "0 1 1 3\n0 5 1 3\n0 0 0 1\n0 2 0 2\n0 4 0 2\n0 6 0 1\n";
    char copy[sizeof text];
    tavrend_diagnostic_t diag;
    double r;
    memcpy(copy, text, sizeof text);
    r = dll.solve(text, 0.0, 0.0);
    CHECK(r == 2.0, "result %g", r);
    CHECK(memcmp(text, copy, sizeof text) == 0, "a short text was changed");
    CHECK(dll.last_diagnostic(&diag) == 1 && diag.line == 1101, "line %d", (int)diag.line);

    /* And the next good call clears the diagnostic. */
    r = dll.solve(NULL, 0.0, 0.0);
    CHECK(r == 0.0 && dll.last_diagnostic(&diag) == 0, "result %g, diagnostic line %d", r, (int)diag.line);
}

#if defined(__i386__) || defined(_M_IX86)
static uintptr_t stackpointer(void)
{
    uintptr_t sp;
    __asm__ __volatile__("movl %%esp, %0" : "=r"(sp));
    return sp;
}

/* Calls with arguments of 4, 20 and 24 bytes: if the DLL popped its own
 * arguments (stdcall), the stack pointer would move by that much each time. */
static void stackbalance(int calls)
{
    tavrend_diagnostic_t diag;
    char text[] = "1 2"; /* cut off after col: rejected at once, text untouched */
    int i, bad = 0;
    const uintptr_t before = stackpointer();
    uintptr_t after;
    for (i = 0; i < calls; ++i) {
        /* The result is the larger bound plus 2: k + 2, or -k. */
        const int k = i % 3;
        const double r = (i & 1) ? dll.solve(text, -2.0 - k, -9.0) : dll.solve(text, (double)k, -1.0);
        if (r != ((i & 1) ? (double)-k : (double)(k + 2))) ++bad;
        if (dll.last_diagnostic(&diag) != 1 || diag.line != 1039) ++bad;
        if (dll.status_name(i & 3) == NULL) ++bad;
    }
    after = stackpointer();
    CHECK(bad == 0, "%d of %d calls gave a wrong result", bad, calls);
    CHECK(after == before, "the stack pointer moved by %ld bytes over %d calls", (long)(after - before), calls);
}
#endif

/* Hard deals for the recursive search.  Turtle deal 585 cannot be
 * cleared: every playout fails and only the exhaustive search over the
 * pairings proves it (14 to 23 thousand nodes over seeds 1 to 6).  Deal
 * 60 can be, sometimes only after the search. */
typedef struct {
    deal_t impossible, solvable;
    int classic_impossible_ok, classic_solvable_ok;
    tavrend_result_t result;
} hardcase_t;

static DWORD WINAPI hardsolve(void *arg)
{
    hardcase_t *c = arg;
    tavrend_solver_t *solver = dll.solver_create();
    tavrend_options_t options;
    char *text = tilelist(&c->impossible), *copy = tilelist(&c->impossible);

    if (text && copy)
        c->classic_impossible_ok = dll.solve(text, 0.0, 0.0) == 2.0 && strcmp(text, copy) == 0;
    dll.options_init(&options, sizeof options);
    options.seed = 1;
    c->result.size = sizeof c->result;
    if (!solver || !copy || dll.handle_solve(solver, copy, 0, 0, &options, &c->result) != 0)
        c->result.status = -1;
    dll.solver_free(solver);
    free(text);
    free(copy);

    text = tilelist(&c->solvable);
    if (text && dll.solve(text, 0.0, 0.0) == 0.0) c->classic_solvable_ok = replay(&c->solvable, text) == c->solvable.n;
    free(text);
    return 0;
}

static void hardonthread(const char *layout)
{
    static hardcase_t c;
    HANDLE thread;
    DWORD code = 1;
    if (!readlayout(layout, &c.impossible) || !readlayout(layout, &c.solvable)) return;
    CHECK(dealgroups(&c.impossible, 585) && dealgroups(&c.solvable, 60), "tavrend_deal refused %s", layout);
    /* The stack a game's thread gets by default from an MSVC-built exe. */
    thread = CreateThread(NULL, 1u << 20, hardsolve, &c, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    CHECK(thread != NULL, "CreateThread failed, error %lu", GetLastError());
    if (!thread) return;
    WaitForSingleObject(thread, INFINITE);
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    CHECK(code == 0, "the thread ended with %lu", code);
    CHECK(c.classic_impossible_ok, "turtle deal 585: want 2 (nothing within 0) and the text untouched");
    CHECK(c.result.status == TAVREND_IMPOSSIBLE, "turtle deal 585 by handle: status %d", (int)c.result.status);
    CHECK(c.result.nodes > 1000, "turtle deal 585: only %llu nodes of the recursive search",
          (unsigned long long)c.result.nodes);
    CHECK(c.classic_solvable_ok, "turtle deal 60: no legal clearing answer");
}

int main(int argc, char **argv)
{
    HMODULE h;
    if (argc != 2) {
        fprintf(stderr, "usage: host TURTLE-LAYOUT\n");
        return 2;
    }
    h = load();
    if (!h || nfailed) return 1;

    checkversion(h);
    smalllayout();
    turtle(argv[1], 1);
    turtle(argv[1], 2);
    rejected();
    tooshort();
#if defined(__i386__) || defined(_M_IX86)
    stackbalance(300000);
#endif
    hardonthread(argv[1]);

    FreeLibrary(h);
    printf("host: %d checks, %d failed\n", nchecks, nfailed);
    return nfailed ? 1 : 0;
}
