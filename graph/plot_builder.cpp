/*
 * Sends a graph to the builder for its kind and then adds the overlay lines. The projection comes
 * first for 3D graphs, and if it fails nothing is placed at all.
 */
#include "graph/plot_builder.h"

#include "graph/bar_builders.h"
#include "graph/builders_3d.h"
#include "graph/graph.h"
#include "graph/graph_types.h"
#include "graph/line_builders.h"
#include "graph/pie_builders.h"
#include "graph/projector.h"
#include "graph/series.h"

int32_t bgrBuildPlot(BGRGraph* graph)
{
    if (graph->threeD && bgrBuildProjection(graph) != 0)
        return -1;
    int32_t result = 0;
    switch (graph->baseKind) {
    case kBgrAreaKind:
        result = graph->threeD ? bgrBuildArea3D(graph) : bgrBuildArea(graph);
        break;
    // The stacked flag picks a builder only for flat graphs; the 3D builder is the same either
    // way.
    case kBgrBarKind:
        if (graph->threeD)
            result = bgrBuildBars3D(graph);
        else
            result = graph->stacked ? bgrBuildBarsStacked(graph) : bgrBuildBars(graph);
        break;
    case kBgrColumnKind:
        if (graph->threeD)
            result = bgrBuildColumns3D(graph);
        else
            result = graph->stacked ? bgrBuildColumnsStacked(graph) : bgrBuildColumns(graph);
        break;
    case kBgrLineKind:
        result = graph->threeD ? bgrBuildLines3D(graph, 0) : bgrBuildLines(graph, 0);
        break;
    case kBgrPieKind:
        result = graph->threeD ? bgrBuildPie3D(graph) : bgrBuildPie(graph);
        break;
    case kBgrScatterKind:
        // Scatter graphs use the flat builder even when threeD is set.
        result = bgrBuildScatter(graph);
        break;
    // An unknown kind places nothing, overlays included, and still counts as success.
    default:
        return 0;
    }
    // Runs even when the data builder answered non-zero, and its own answer is ignored.
    bgrBuildOverlays(graph);
    return result;
}

int32_t bgrBuildOverlays(BGRGraph* graph)
{
    switch (graph->baseKind) {
    case kBgrAreaKind:
    case kBgrColumnKind:
        if (graph->threeD)
            bgrBuildLines3D(graph, 1);
        else
            bgrBuildLines(graph, 1);
        return 0;
    case kBgrBarKind:
        if (graph->threeD)
            bgrBuildBarOverlayLines3D(graph);
        else
            bgrBuildBarOverlayLines(graph);
        return 0;
    default:
        return 1;
    }
}

bool bgrAxesBeforeData(const BGRGraph* graph)
{
    return !graph->threeD &&
        (graph->baseKind == kBgrLineKind || graph->baseKind == kBgrScatterKind);
}
