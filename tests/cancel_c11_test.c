/* A C11 host points the cancel flag at its own atomic, with no cast (this
 * file is built with incompatible pointer types as errors), and at a plain
 * int32_t; a raised flag stops the solve, a lowered one leaves it to the
 * work limit. */
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>

#include "tavrend.h"

/* 400 tiles in rows on one level: only the ends of each row are free, and the
 * playouts alone would run for minutes with a larger bound of 400. */
static char endless[400 * 16];

static int solve(const volatile void *cancel, tavrend_result_t *r)
{
    tavrend_solver_t *h = tavrend_solver_create();
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.cancel = cancel;
    o.work_limit = 1000; /* the flag is polled every 64 units of work */
    r->size = sizeof *r;
    const int rc = h ? tavrend_solve(h, endless, 400, 0, &o, r) : TAVREND_ERROR_MEMORY;
    tavrend_solver_free(h);
    return rc;
}

int main(void)
{
    char *p = endless;
    for (int k = 0; k < 400; ++k) p += sprintf(p, "%d %d 0 %d\n", 2 * (k / 20), 2 * (k % 20), (k * 37) % 400 / 4);

    static _Atomic int32_t flag = 1;
    static int32_t plain = 1;
    tavrend_result_t r;
    int bad = 0;
    if (solve(&flag, &r) != 0 || r.status != TAVREND_STOPPED || r.stop != TAVREND_STOP_CANCEL) {
        fprintf(stderr, "_Atomic int32_t flag: status %d, stop %d\n", (int)r.status, (int)r.stop);
        bad = 1;
    }
    if (solve(&plain, &r) != 0 || r.status != TAVREND_STOPPED || r.stop != TAVREND_STOP_CANCEL) {
        fprintf(stderr, "int32_t flag: status %d, stop %d\n", (int)r.status, (int)r.stop);
        bad = 1;
    }
    atomic_store(&flag, 0);
    if (solve(&flag, &r) != 0 || r.status != TAVREND_STOPPED || r.stop != TAVREND_STOP_WORK) {
        fprintf(stderr, "lowered flag: status %d, stop %d\n", (int)r.status, (int)r.stop);
        bad = 1;
    }
    if (!bad) printf("cancel flags: ok\n");
    return bad;
}
