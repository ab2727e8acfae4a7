/* The classic entry, as the README shows it. */
#include <stdio.h>
#include <string.h>
#include <tavrend.h>

int main(void)
{
    /* Four tiles of group 0 in a row and two of group 1 below them;
       the text must have room for 12 bytes a tile, so pad it with blanks. */
    char text[6 * TAVREND_LINE_BYTES + 1];
    snprintf(text, sizeof text, "%-*s", (int)sizeof text - 1,
             "0 0 0 0  0 4 0 0  0 8 0 0  0 12 0 0  4 0 0 1  4 8 0 1");
    double left = tavrend(text, 0, 0);          /* bounds: clear everything */
    if (left <= 0) {
        fputs(text, stdout);                    /* "00 00 00 00\n00 04 00 00\n..." */
    } else {
        tavrend_diagnostic_t d;
        if (tavrend_last_diagnostic(&d))
            fprintf(stderr, "rejected: %s (%s, line %d)\n", d.condition, d.source, d.line);
        else
            fprintf(stderr, "no way to clear it\n");
    }
    return 0;
}
