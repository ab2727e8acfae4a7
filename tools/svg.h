// Drawing a layout or a deal as SVG: the levels stacked as games draw them,
// each higher level offset up and to the left so that the tiles below show.
//
// Portable C++ only (the web module compiles this file too).
#pragma once

#include <string>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// What to write on the tiles: the group number, or for a bare layout the
// level ("L2"); with steps, the step ("#12", or "stays").
struct Drawing {
    Tiles tiles;              // cells and groups (group -1: a layout without groups)
    std::vector<int> step;    // for each tile, the step of the solution it goes at (1 = first), 0 if
                              // it stays; empty when there is no solution
    std::string title;        // shown above the picture, "" for none
};

// The whole SVG document.
std::string svg(const Drawing &drawing);

// Charts of studies.

// A distribution on a log scale: bars over bins [edges[i], edges[i+1]),
// each bar stacked from one count a series (the same number of series in
// every bin), with a key of the series' names.
struct HistogramChart {
    std::string title, xlabel;          // xlabel: the unit ("work a deal", "seconds a deal")
    std::vector<double> edges;          // bins + 1 increasing values, all > 0
    std::vector<std::vector<double>> counts;  // [bin][series]
    std::vector<std::string> series;    // names, e.g. "cleared", "not clearable", "stopped"
};
std::string histogramsvg(const HistogramChart &chart);

// Estimates of a fraction, one row each in the order given: the point with
// its 95% interval, or where the point is not known (stopped deals) the
// range of bounds drawn as a band with the interval around it.  Intervals
// end in caps taller than the point, which is drawn hollow, so that an
// interval shows however narrow it is.
struct Estimate {
    std::string label;        // e.g. the layout's title and tile count
    std::string note;         // shown at the right, e.g. "0.9718 of 4000"
    bool bounded = false;     // true: only bounds are known
    double value = 0;         // the fraction (when !bounded)
    double low = 0, high = 0; // bounds (when bounded); the interval is [intervallow, intervalhigh]
    double intervallow = 0, intervalhigh = 0;
};

// The scale of the fractions: linear; logit, log(p / (1 - p)), which
// spreads out fractions near 0 and near 1 alike; or log, near 0 only.
enum class Scale { linear, logit, log };

struct EstimateChart {
    std::string title;
    std::vector<Estimate> rows;
    Scale scale = Scale::linear;
    int columns = 1;        // rows run down the first column, then the next
    int width = 920;        // pixels, the whole picture
    double fontsize = 12;   // pixels, of the labels; the title and notes follow it
};
std::string estimatesvg(const EstimateChart &chart);

// What the pictures share: the opening of an SVG document on a ground of
// one colour, and text made safe for it.
std::string svgopen(int width, int height, const char *ground = "#ffffff");
std::string svgescape(const std::string &text);

}  // namespace tavrendr::tools
