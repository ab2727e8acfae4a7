#include "svg.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace tavrendr::tools {

namespace {

// A cell is half a tile: a tile's face is 2 x 2 cells.  Each level up is
// drawn `lift` pixels up and to the left, and every tile shows its edge of
// that depth on the right and at the bottom, as the games draw their stacks.
constexpr int cellw = 20, cellh = 26, lift = 5, margin = 16, titleh = 28, legendh = 44;

std::string escape(const std::string &s)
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

// Colour of step s of n: blue for the first pairs through green and yellow
// to red for the last.
std::string stepcolour(int s, int n, int lightness)
{
    const double t = n > 1 ? double(s - 1) / double(n - 1) : 0.0;
    char b[48];
    std::snprintf(b, sizeof b, "hsl(%d,75%%,%d%%)", int(230 * (1 - t) + 0.5), lightness);
    return b;
}

}  // namespace

std::string svg(const Drawing &d)
{
    const Tiles &tiles = d.tiles;
    const bool steps = !d.step.empty();
    int minrow = 0, mincol = 0, maxrow = 0, maxcol = 0, maxlev = 0, nsteps = 0;
    if (!tiles.empty()) {
        minrow = mincol = 1 << 30;
        maxrow = maxcol = -(1 << 30);
    }
    for (const Tile &t : tiles) {
        minrow = std::min(minrow, t.row), maxrow = std::max(maxrow, t.row);
        mincol = std::min(mincol, t.col), maxcol = std::max(maxcol, t.col);
        maxlev = std::max(maxlev, t.lev);
    }
    for (int s : d.step) nsteps = std::max(nsteps, s);

    const int top = margin + (d.title.empty() ? 0 : titleh);
    const int width = std::max(2 * margin + (maxcol - mincol + 2) * cellw + maxlev * lift + lift, 260);
    const int height = top + (maxrow - minrow + 2) * cellh + maxlev * lift + lift + margin + (steps ? legendh : 0);

    std::string out;
    char b[512];
    std::snprintf(b, sizeof b,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "font-family=\"DejaVu Sans, Verdana, sans-serif\">\n"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"#2f5d46\"/>\n",
                  width, height, width, height);
    out += b;
    if (!d.title.empty()) {
        std::snprintf(b, sizeof b, "<text x=\"%d\" y=\"%d\" font-size=\"16\" fill=\"#ffffff\">", margin, margin + 16);
        out += b + escape(d.title) + "</text>\n";
    }

    // Paint level by level; on each level the edges first, then the faces,
    // so that a neighbour's face hides the edge it stands against.
    std::vector<size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) {
        const Tile &x = tiles[a], &y = tiles[c];
        if (x.lev != y.lev) return x.lev < y.lev;
        if (x.row != y.row) return x.row < y.row;
        return x.col < y.col;
    });
    auto place = [&](const Tile &t, int &x, int &y) {
        x = margin + (t.col - mincol) * cellw + (maxlev - t.lev) * lift;
        y = top + (t.row - minrow) * cellh + (maxlev - t.lev) * lift;
    };
    const int w = 2 * cellw - 2, h = 2 * cellh - 2;
    for (size_t from = 0; from < order.size();) {
        size_t to = from;
        while (to < order.size() && tiles[order[to]].lev == tiles[order[from]].lev) ++to;
        out += "<g class=\"level\" data-level=\"" + std::to_string(tiles[order[from]].lev) + "\">\n";
        for (size_t k = from; k < to; ++k) {
            int x, y;
            place(tiles[order[k]], x, y);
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
