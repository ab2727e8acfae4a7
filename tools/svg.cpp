/*
 * Writes SVG documents as plain text: svg() draws a layout or deal tile by tile, and
 * histogramsvg() draws stacked bars on a logarithmic axis. Both start with svgopen(), format each
 * element into a local buffer, append it to one string and close the root element themselves. SVG
 * paints in document order, so the order of the appends decides what covers what.
 */
#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace tavrendr::tools {

namespace {

// A cell is half a tile: a tile's face is 2 x 2 cells.  Each level up is
// drawn `lift` pixels up and to the left, and every tile shows its edge of
// that depth on the right and at the bottom, as the games draw their stacks.
constexpr int cellw = 20, cellh = 26, lift = 5, margin = 16, titleh = 28, legendh = 44;

}  // namespace

// Works on one character at a time, so the ampersands it writes are not escaped again. Bytes of
// UTF-8 text pass through unchanged. Double quotes are covered, so the result also fits in a
// double-quoted attribute.
std::string svgescape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

std::string escape(const std::string &s) { return svgescape(s); }

// Colour of step s of n: blue for the first pairs through green and yellow
// to red for the last.
std::string stepcolour(int s, int n, int lightness)
{
    // Step 1 gives hue 230 and step n gives hue 0; step 2 of 3 has t 0.5 and hue 115. A single
    // step would divide by zero, so it takes the first colour.
    const double t = n > 1 ? double(s - 1) / double(n - 1) : 0.0;
    char b[48];
    std::snprintf(b, sizeof b, "hsl(%d,75%%,%d%%)", int(230 * (1 - t) + 0.5), lightness);
    return b;
}

}  // namespace

// Measures the extent of the tiles, sizes the picture from it, then paints from the lowest level
// up and adds the key of steps last. Rows and columns are taken relative to the smallest ones, so
// a layout far from the origin gets no empty space.
std::string svg(const Drawing &d)
{
    const Tiles &tiles = d.tiles;
    const bool steps = !d.step.empty();
    int minrow = 0, mincol = 0, maxrow = 0, maxcol = 0, maxlev = 0, nsteps = 0;
    // The extreme starting values are set only when a tile will replace them; with no tiles the
    // zeros stay and give a small empty picture.
    if (!tiles.empty()) {
        minrow = mincol = 1 << 30;
        maxrow = maxcol = -(1 << 30);
    }
    for (const Tile &t : tiles) {
        minrow = std::min(minrow, t.row), maxrow = std::max(maxrow, t.row);
        mincol = std::min(mincol, t.col), maxcol = std::max(maxcol, t.col);
        maxlev = std::max(maxlev, t.lev);
    }
    // The highest step is the red end of the colours, for the tiles and the key alike.
    for (int s : d.step) nsteps = std::max(nsteps, s);

    const int top = margin + (d.title.empty() ? 0 : titleh);
    // The 2 is the size of the last tile in cells, maxlev * lift the room for the shifted levels,
    // and the final lift the edge of the lowest one. Columns 0 to 20 with top level 3 give 32 +
    // 440 + 15 + 5 = 492.
    const int width = std::max(2 * margin + (maxcol - mincol + 2) * cellw + maxlev * lift + lift, 260);
    const int height = top + (maxrow - minrow + 2) * cellh + maxlev * lift + lift + margin + (steps ? legendh : 0);

    std::string out = svgopen(width, height, "#2f5d46");
    char b[512];
    if (!d.title.empty()) {
        std::snprintf(b, sizeof b, "<text x=\"%d\" y=\"%d\" font-size=\"16\" fill=\"#ffffff\">", margin, margin + 16);
        // The title is joined outside the buffer, so its length is not limited by b.
        out += b + escape(d.title) + "</text>\n";
    }

    // Paint level by level; on each level the edges first, then the faces,
    // so that a neighbour's face hides the edge it stands against.
    std::vector<size_t> order(tiles.size());
    // Sorts indexes instead of tiles, because d.step is matched to d.tiles by index.
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) {
        const Tile &x = tiles[a], &y = tiles[c];
        if (x.lev != y.lev) return x.lev < y.lev;
        if (x.row != y.row) return x.row < y.row;
        return x.col < y.col;
    });
    auto place = [&](const Tile &t, int &x, int &y) {
        // The top level sits unshifted and lower ones move down and to the right, which keeps all
        // coordinates inside the margin. With maxlev 3, level 0 moves 15 pixels.
        x = margin + (t.col - mincol) * cellw + (maxlev - t.lev) * lift;
        y = top + (t.row - minrow) * cellh + (maxlev - t.lev) * lift;
    };
    // Two pixels short of the full cells, so that neighbouring faces keep a thin gap.
    const int w = 2 * cellw - 2, h = 2 * cellh - 2;
    // Each round handles one run of equal levels, from up to but not including to. A run holds at
    // least one tile, so the loop advances; a level without tiles gets no group.
    for (size_t from = 0; from < order.size();) {
        size_t to = from;
        while (to < order.size() && tiles[order[to]].lev == tiles[order[from]].lev) ++to;
        out += "<g class=\"level\" data-level=\"" + std::to_string(tiles[order[from]].lev) + "\">\n";
        for (size_t k = from; k < to; ++k) {
            int x, y;
            place(tiles[order[k]], x, y);
            // Runs from the face's upper right corner around the outside to its lower left. The
            // closing line cuts diagonally across the tile and is hidden once the face is painted.
            std::snprintf(b, sizeof b,
                          "<path d=\"M%d %dl%d %dv%dh%dl%d %dz\" fill=\"#8c7a5b\" stroke=\"#4a3f2d\" "
                          "stroke-width=\"0.6\"/>\n",
                          x + w, y, lift, lift, h, -w, -lift, -lift);
            out += b;
        }
        for (size_t k = from; k < to; ++k) {
            const size_t i = order[k];
            const Tile &t = tiles[i];
            int x, y;
            place(t, x, y);
            // A tile beyond the end of d.step counts as staying, with grey fill.
            const int s = steps && i < d.step.size() ? d.step[i] : 0;
            const std::string fill = !steps ? "#fbf6e9" : s > 0 ? stepcolour(s, nsteps, 78) : "#b9b9b9";
            std::string tip = "row " + std::to_string(t.row) + ", col " + std::to_string(t.col) + ", lev " +
                              std::to_string(t.lev);
            if (t.group >= 0) tip += ", group " + std::to_string(t.group);
            if (steps) tip += s > 0 ? ", goes at step " + std::to_string(s) : ", stays";
            std::snprintf(b, sizeof b,
                          "<g><title>%s</title><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" rx=\"4\" "
                          "fill=\"%s\" stroke=\"#4a3f2d\" stroke-width=\"1\"/>",
                          escape(tip).c_str(), x, y, w, h, fill.c_str());
            out += b;
            if (t.group >= 0) {
                // With steps the number moves up from h / 2 + 6 to h / 2 + 1, to make room for the
                // step line below it.
                std::snprintf(b, sizeof b,
                              "<text x=\"%d\" y=\"%d\" font-size=\"17\" font-weight=\"bold\" text-anchor=\"middle\" "
                              "fill=\"#1d1d1d\">%d</text>",
                              x + w / 2, y + (steps ? h / 2 + 1 : h / 2 + 6), t.group);
                out += b;
            } else {
                // A bare layout: the level, to read the stacks by.
                std::snprintf(b, sizeof b,
                              "<text x=\"%d\" y=\"%d\" font-size=\"11\" text-anchor=\"middle\" fill=\"#6b604c\">L%d</text>",
                              x + w / 2, y + h / 2 + 4, t.lev);
                out += b;
            }
            if (steps) {
                // The temporary string behind c_str() lasts until the end of this statement, so
                // the pointer must not be kept in a variable.
                std::snprintf(b, sizeof b,
                              "<text x=\"%d\" y=\"%d\" font-size=\"10\" text-anchor=\"middle\" fill=\"#303030\">%s</text>",
                              x + w / 2, y + h - 6, s > 0 ? ("#" + std::to_string(s)).c_str() : "stays");
                out += b;
            }
            out += "</g>\n";
        }
        out += "</g>\n";
        from = to;
    }

    if (steps) {
        // The key: the colour of each step, first to last.
        const int y = height - margin - legendh + 14, barw = width - 2 * margin;
        out += "<defs><linearGradient id=\"steps\">";
        // Eleven stops sample the same colours as the tiles: with 21 steps, stop 5 takes step 1 +
        // 20 * 5 / 10 = 11. If no tile goes, the max keeps the sampled step at 1.
        for (int k = 0; k <= 10; ++k) {
            std::snprintf(b, sizeof b, "<stop offset=\"%d%%\" stop-color=\"%s\"/>", k * 10,
                          stepcolour(1 + (std::max(nsteps, 1) - 1) * k / 10, nsteps, 78).c_str());
            out += b;
        }
        out += "</linearGradient></defs>\n";
        std::snprintf(b, sizeof b,
                      "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"12\" fill=\"url(#steps)\" stroke=\"#1d1d1d\"/>\n"
                      "<text x=\"%d\" y=\"%d\" font-size=\"12\" fill=\"#ffffff\">step 1</text>\n"
                      "<text x=\"%d\" y=\"%d\" font-size=\"12\" fill=\"#ffffff\" text-anchor=\"end\">step %d</text>\n",
                      margin, y, barw, margin, y + 28, margin + barw, y + 28, nsteps);
        out += b;
    }
    out += "</svg>\n";
    return out;
}

}  // namespace tavrendr::tools

namespace tavrendr::tools {

namespace {

}  // namespace

// Leaves the root element open, so the caller has to append the closing tag. The ground goes into
// the attribute unescaped. Percent signs are doubled because the text is a printf format.
std::string svgopen(int width, int height, const char *ground)
{
    char b[320];
    std::snprintf(b, sizeof b,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "font-family=\"DejaVu Sans, Verdana, sans-serif\">\n"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"%s\"/>\n",
                  width, height, width, height, ground);
    return b;
}

namespace {

// Indexed by series number modulo 5 in both the bars and the key, so the two agree; a sixth series
// repeats the first colour.
const char *const seriescolours[] = {"#3b7dd8", "#d8573b", "#9a9a9a", "#6aa84f", "#8e63c7"};

// "1", "10", "100", "1k", ... or "1 us", "1 ms", "1 s" for a power of ten.
std::string tenpower(int e, bool seconds)
{
    if (seconds) {
        static const char *const units[] = {"ns", "us", "ms", "s"};
        // Counts from nanoseconds, three powers a unit: e -4 is 5 above 1e-9, so unit 1 and two
        // zeros, "100 us". Outside the table the nearest unit stays, and below it e -11 reads
        // "1e-2 ns".
        const int u = std::clamp(int(std::floor((e + 9) / 3.0)), 0, 3);
        const int rest = e + 9 - 3 * u;
        std::string v = rest >= 0 ? std::string("1") + std::string(size_t(rest), '0') : "1e" + std::to_string(rest);
        return v + " " + units[u];
    }
    static const char *const units[] = {"", "k", "M", "G", "T"};
    // e 4 gives unit 1 and one zero, "10k"; past the last unit the zeros simply grow, so e 16 is
    // "10000T".
    const int u = std::clamp(e / 3, 0, 4);
    return "1" + std::string(size_t(e - 3 * u), '0') + units[u];
}

}  // namespace

// Finds the tallest stack first, since it sets the vertical scale, then draws the grid, the bars
// and the key in that order, so the bars lie over the grid lines.
std::string histogramsvg(const HistogramChart &c)
{
    const int width = 760, height = 420, left = 70, right = 20, top = 52, bottom = 64;
    const int pw = width - left - right, ph = height - top - bottom;
    std::string out;
    char b[512];
    out += svgopen(width, height);
    // A long title takes a smaller font rather than run off the picture.
    const double titlefont = std::min(16.0, (width - left - 10) / (0.56 * double(std::max<size_t>(c.title.size(), 1))));
    std::snprintf(b, sizeof b, "<text x=\"%d\" y=\"24\" font-size=\"%.1f\">", left, titlefont);
    out += b + escape(c.title) + "</text>\n";

    // Tested before subtracting, because the size is unsigned and an empty list would wrap around.
    const size_t nbins = c.edges.size() > 1 ? c.edges.size() - 1 : 0;
    double ymax = 0;
    for (size_t i = 0; i < nbins && i < c.counts.size(); ++i) {
        double t = 0;
        for (double v : c.counts[i]) t += v;
        ymax = std::max(ymax, t);
    }
    // Returns a complete document here, since the scales below would take the logarithm of missing
    // edges or divide by a zero ymax.
    if (nbins == 0 || ymax <= 0) {
        std::snprintf(b, sizeof b, "<text x=\"%d\" y=\"%d\" font-size=\"14\">no deals</text>\n</svg>\n", left,
                      top + ph / 2);
        return out + b;
    }
    const double lx0 = std::log10(c.edges.front()), lx1 = std::log10(c.edges.back());
    const double span = lx1 > lx0 ? lx1 - lx0 : 1;
    // Positions follow the logarithm, so both v and the edges must be above zero.
    auto xof = [&](double v) { return left + (std::log10(v) - lx0) / span * pw; };
    // SVG's y grows downwards, so counts are subtracted from the baseline: 0 lands at 356 and ymax
    // at 52.
    auto yof = [&](double n) { return top + ph - n / ymax * ph; };

    // Axes, the powers of ten below and a few counts at the left.
    std::snprintf(b, sizeof b,
                  "<g stroke=\"#333333\" stroke-width=\"1\"><line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
                  "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/></g>\n",
                  left, top + ph, left + pw, top + ph, left, top, left, top + ph);
    out += b;
    // The wording of the label picks the tick units: "second" anywhere in it gives time units,
    // otherwise k, M and so on.
    const bool seconds = c.xlabel.find("second") != std::string::npos;
    // Visits the whole powers inside the range: edges 0.02 to 5 give -1 and 0. The small tolerance
    // keeps a power that lies on an edge when its logarithm is slightly off.
    for (int e = int(std::ceil(lx0 - 1e-9)); e <= int(std::floor(lx1 + 1e-9)); ++e) {
        const double x = xof(std::pow(10.0, e));
        std::snprintf(b, sizeof b,
                      "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#dddddd\"/>"
                      "<text x=\"%.1f\" y=\"%d\" font-size=\"12\" text-anchor=\"middle\">%s</text>\n",
                      x, top, x, top + ph, x, top + ph + 16, tenpower(e, seconds).c_str());
        out += b;
    }
    for (int k = 1; k <= 4; ++k) {
        const double n = ymax * k / 4;
        std::snprintf(b, sizeof b,
                      "<text x=\"%d\" y=\"%.1f\" font-size=\"12\" text-anchor=\"end\">%.0f</text>\n", left - 6,
                      yof(n) + 4, n);
        out += b;
    }
    std::snprintf(b, sizeof b,
                  "<text x=\"%d\" y=\"%d\" font-size=\"13\" text-anchor=\"middle\">%s (log scale)</text>\n"
                  "<text x=\"16\" y=\"%d\" font-size=\"13\" text-anchor=\"middle\" transform=\"rotate(-90 16 %d)\">"
                  "deals</text>\n",
                  left + pw / 2, height - 30, escape(c.xlabel).c_str(), top + ph / 2, top + ph / 2);
    out += b;

    // The bars, each series stacked on the ones before.
    out += "<g class=\"bars\">\n";
    for (size_t i = 0; i < nbins && i < c.counts.size(); ++i) {
        // Bins and counts are paired by index, so bin i needs both edges i and i + 1; the loop's
        // two limits see to that.
        const double x0 = xof(c.edges[i]), x1 = xof(c.edges[i + 1]);
        double base = 0;
        for (size_t k = 0; k < c.counts[i].size(); ++k) {
            const double n = c.counts[i][k];
            // Skipped values add nothing to base, while k still advances, so later series keep
            // their colours.
            if (n <= 0) continue;
            const std::string name = k < c.series.size() ? c.series[k] : "";
            std::snprintf(b, sizeof b,
                          "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\">"
                          "<title>%s: %.0f deals from %.3g to %.3g</title></rect>\n",
                          x0, yof(base + n), std::max(0.5, x1 - x0 - 0.5), yof(base) - yof(base + n),
                          seriescolours[k % 5], escape(name).c_str(), n, c.edges[i], c.edges[i + 1]);
            out += b;
            // Raised only after drawing, so the next series starts on top of this one.
            base += n;
        }
    }
    out += "</g>\n";
    for (size_t k = 0; k < c.series.size(); ++k) {
        // Entries stand at a fixed 150 pixels apart, whatever the length of their names.
        const int x = left + int(k) * 150;
        std::snprintf(b, sizeof b,
                      "<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                      "<text x=\"%d\" y=\"%d\" font-size=\"12\">%s</text>\n",
                      x, height - 18, seriescolours[k % 5], x + 16, height - 8, escape(c.series[k]).c_str());
        out += b;
    }
    return out + "</svg>\n";
}

}  // namespace tavrendr::tools
