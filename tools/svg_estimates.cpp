// The chart of a survey: one row a study, its fraction with its interval,
// on a linear, logit or log scale, in one column or several.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "svg.h"

namespace tavrendr::tools {

namespace {

// Fractions this close to 0 or 1 are drawn at the edge of a logit or log
// scale: 1 in 10,000 is below what a study of a few thousand deals tells.
constexpr double edge = 1e-4;

double transform(Scale scale, double p)
{
    p = std::clamp(p, edge, 1 - edge);
    switch (scale) {
    case Scale::logit: return std::log(p / (1 - p));
    case Scale::log: return std::log10(p);
    default: return p;
    }
}

// Ticks a scale may show: the major ones first, then those shown where
// there is room between them.
std::vector<double> candidates(Scale scale)
{
    if (scale == Scale::linear) {
        std::vector<double> t;
        for (int k = 0; k <= 10; ++k) t.push_back(k / 10.0);
        for (int k = 1; k < 20; k += 2) t.push_back(k / 20.0);
        return t;
    }
    std::vector<double> major = {0.0001, 0.001, 0.01, 0.1, 0.5}, minor = {0.0002, 0.0005, 0.002, 0.005, 0.02,
                                                                          0.05, 0.2, 0.3};
    if (scale == Scale::log) {
        major.push_back(1.0);
    } else {
        for (int i = int(major.size()) - 2; i >= 0; --i) major.push_back(1 - major[size_t(i)]);
        for (int i = int(minor.size()) - 1; i >= 0; --i) minor.push_back(1 - minor[size_t(i)]);
    }
    major.insert(major.end(), minor.begin(), minor.end());
    return major;
}

// The shortest text of a tick: "0.001", "0.5", "0.999".
std::string ticktext(double v)
{
    char b[32];
    for (int digits = 1; digits <= 6; ++digits) {
        std::snprintf(b, sizeof b, "%.*f", digits, v);
        if (std::fabs(std::atof(b) - v) < 1e-12) break;
    }
    return b;
}

const char *scalename(Scale scale)
{
    switch (scale) {
    case Scale::logit: return " (logit scale)";
    case Scale::log: return " (log scale)";
    default: return "";
    }
}

}  // namespace

std::string estimatesvg(const EstimateChart &c)
{
    const double font = std::clamp(c.fontsize, 6.0, 48.0), note = font * 0.9;
    const int columns = std::clamp(c.columns, 1, 8);
    const size_t perColumn = (c.rows.size() + size_t(columns) - 1) / size_t(columns);
    const int width = std::max(c.width, 240 * columns);
    const double colw = double(width) / columns;

    // Room for the longest label and note, at about 0.58 of the font a letter.
    size_t longlabel = 4, longnote = 4;
    for (const Estimate &r : c.rows) longlabel = std::max(longlabel, r.label.size()), longnote = std::max(longnote, r.note.size());
    const double left = std::min(colw * 0.38, double(longlabel) * font * 0.58 + 14);
    const double right = std::min(colw * 0.42, double(longnote) * note * 0.56 + 14);
    const double pw = std::max(40.0, colw - left - right);
    const double rowh = font * 1.85, top = font * 6.2, bottom = font * 3.4;
    const int height = int(top + double(std::max<size_t>(perColumn, 1)) * rowh + bottom);

    // The scale runs over the intervals shown: widened to tenths on a
    // linear scale, a little on the others.
    double lo = 1, hi = 0;
    for (const Estimate &r : c.rows) lo = std::min(lo, r.intervallow), hi = std::max(hi, r.intervalhigh);
    if (c.rows.empty()) lo = 0, hi = 1;
    double tlo, thi;
    if (c.scale == Scale::linear) {
        lo = std::max(0.0, std::floor(lo * 10 - 1e-9) / 10);
        hi = std::min(1.0, std::ceil(hi * 10 + 1e-9) / 10);
        if (hi <= lo) hi = std::min(1.0, lo + 0.1), lo = hi - 0.1;
        tlo = lo, thi = hi;
    } else {
        // A fraction of 0 or 1 has no place on these scales: the scale ends
        // a little past the nearest other end of an interval, and draws
        // such an end at its edge.
        double floor = 1, ceiling = 0;
        for (const Estimate &r : c.rows) {
            floor = std::min(floor, r.intervallow > 0 ? r.intervallow : r.intervalhigh / 3);
            ceiling = std::max(ceiling, r.intervalhigh < 1 ? r.intervalhigh : 1 - (1 - r.intervallow) / 3);
        }
        lo = std::max(lo, floor), hi = std::min(hi, ceiling);
        tlo = transform(c.scale, lo), thi = transform(c.scale, hi);
        const double pad = std::max(0.05 * (thi - tlo), 0.1);
        tlo -= pad, thi += pad;
        if (c.scale == Scale::log) thi = std::min(thi, 0.0);
    }
    auto xof = [&](double x0, double v) {
        return x0 + left + std::clamp((transform(c.scale, v) - tlo) / (thi - tlo), 0.0, 1.0) * pw;
    };

    std::string out = svgopen(width, height);
    char b[900];
    std::snprintf(b, sizeof b, "<text x=\"%.0f\" y=\"%.1f\" font-size=\"%.1f\" font-weight=\"bold\">", font * 1.3,
                  font * 2, font * 1.35);
    out += b + svgescape(c.title) + "</text>\n";
    std::snprintf(b, sizeof b,
                  "<text x=\"%.0f\" y=\"%.1f\" font-size=\"%.1f\">solvable fraction%s: the point with its 95%% "
                  "Wilson interval; a band where deals stopped: the bounds, whatever they are</text>\n",
                  font * 1.3, font * 3.6, note, scalename(c.scale));
    out += b;

    for (int col = 0; col < columns; ++col) {
        const double x0 = col * colw;
        const size_t first = size_t(col) * perColumn, last = std::min(c.rows.size(), first + perColumn);
        if (first >= last && col > 0) break;
        // Grid and ticks, thinned so that their texts do not meet.
        std::vector<std::pair<double, double>> taken;  // x, half the width of its text
        for (double v : candidates(c.scale)) {
            const double t = transform(c.scale, v);
            if (t < tlo - 1e-9 || t > thi + 1e-9) continue;
            const double x = xof(x0, v);
            const std::string text = ticktext(v);
            const double half = double(text.size() + 1) * note * 0.32;
            if (std::any_of(taken.begin(), taken.end(),
                            [&](const auto &k) { return std::fabs(k.first - x) < k.second + half; }))
                continue;
            taken.emplace_back(x, half);
            std::snprintf(b, sizeof b,
                          "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e0e0e0\"/>"
                          "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.1f\" text-anchor=\"middle\">%s</text>\n",
                          x, top - font * 0.8, x, top + double(last - first) * rowh, x,
                          top + double(last - first) * rowh + note * 1.4, note, text.c_str());
            out += b;
        }
        out += "<g class=\"rows\">\n";
        for (size_t i = first; i < last; ++i) {
            const Estimate &r = c.rows[i];
            const double y = top + double(i - first) * rowh + rowh / 2;
            const double cap = font * 0.45, dot = font * 0.27;
            const double xl = xof(x0, r.intervallow), xh = xof(x0, r.intervalhigh);
            out += "<g class=\"estimate\"><title>" + svgescape(r.label + ": " + r.note) + "</title>";
            std::snprintf(b, sizeof b,
                          "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.1f\" text-anchor=\"end\">%s</text>"
                          "<path d=\"M%.2f %.1fH%.2fM%.2f %.1fV%.1fM%.2f %.1fV%.1f\" stroke=\"#222222\" "
                          "stroke-width=\"%.2f\" fill=\"none\"/>",
                          x0 + left - 8, y + font * 0.35, font, svgescape(r.label).c_str(), xl, y, xh, xl, y - cap,
                          y + cap, xh, y - cap, y + cap, std::max(1.0, font / 9));
            out += b;
            if (r.bounded)
                std::snprintf(b, sizeof b,
                              "<rect x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\" fill=\"#d8573b\" "
                              "opacity=\"0.8\"/>",
                              xof(x0, r.low), y - cap * 0.7, std::max(1.5, xof(x0, r.high) - xof(x0, r.low)), cap * 1.4);
            else
                std::snprintf(b, sizeof b,
                              "<circle cx=\"%.2f\" cy=\"%.1f\" r=\"%.2f\" fill=\"#ffffff\" stroke=\"#1f5fbf\" "
                              "stroke-width=\"%.2f\"/>",
                              xof(x0, r.value), y, dot, std::max(1.2, font / 8));
            out += b;
            std::snprintf(b, sizeof b,
                          "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.1f\" fill=\"#555555\">%s</text></g>\n",
                          x0 + left + pw + 8, y + note * 0.35, note, svgescape(r.note).c_str());
            out += b;
        }
        out += "</g>\n";
    }
    return out + "</svg>\n";
}

}  // namespace tavrendr::tools
