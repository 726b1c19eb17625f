// Tables as a simple grid within the line width: columns sized from their
// content (narrowest and natural widths), column and row spans, borders,
// padding, cell alignment and captions. Tables inside tables are flattened
// into lines of text.
#include <algorithm>
#include <memory>
#include <numeric>

#include "kelpformat/KelpFormat.h"
#include "render/PageLayout.h"

namespace kelp::render {
namespace {

// Tag codes read here.
using format::kCaption;
using format::kFontSize;
using format::kLinkColor;
using format::kTableData;
using format::kTableHeader;
using format::kTableRow;
using format::kTextColor;

// The grid's width limit: a row that needs more columns makes the whole table fall back to
// FlatTable.
constexpr int kMaxColumns = 32;
constexpr int kNaturalWidth = 4000;  // "unlimited" line width for measuring
constexpr int kTableGap = 2;

// minWidth, maxWidth and width all include padding on both sides, while canvas holds content laid
// out at width minus that padding.
struct Cell {
  const Node* node = nullptr;
  int row = 0;
  int col = 0;
  int colspan = 1;
  int rowspan = 1;
  bool header = false;
  Align align = Align::kLeft;
  int valign = 1;  // 0 top, 1 middle, 2 bottom
  int minWidth = 0;
  int maxWidth = 0;
  int width = 0;  // final, padding included
  int contentHeight = 0;
  std::shared_ptr<Canvas> canvas;
};

// 1 gives centre, 2 gives right, and anything else gives left.
Align AlignFrom(uint32_t v) {
  return v == 1 ? Align::kCenter : v == 2 ? Align::kRight : Align::kLeft;
}

bool IsCell(const Node& n) {
  return n.element && n.item != nullptr && n.item->kind == klb::ItemKind::kTag &&
         (n.item->code == kTableData || n.item->code == kTableHeader);
}

bool IsCode(const Node& n, uint8_t code) {
  return n.element && n.item != nullptr && n.item->kind == klb::ItemKind::kTag &&
         n.item->code == code;
}

// Spreads `extra` pixels over `widths` in proportion to `weights` (evenly
// when the weights are all 0); leftovers go to the first columns.
void Spread(std::vector<int>& widths, const std::vector<int>& weights, int extra) {
  // E.g. widths {10,10}, weights {1,3} and extra 10: the columns get 2 and 7 (rounded down), then
  // the leftover 1 goes to column 0, giving {13,17}.
  if (extra <= 0 || widths.empty()) return;
  long long total = std::accumulate(weights.begin(), weights.end(), 0LL);
  int given = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int add = total > 0 ? static_cast<int>(extra * static_cast<long long>(weights[i]) / total)
                              : extra / static_cast<int>(widths.size());
    widths[i] += add;
    given += add;
  }
  // Rounding down leaves fewer missing pixels than there are columns, and they are handed out one
  // at a time from column 0.
  for (size_t i = 0; given < extra; i = (i + 1) % widths.size(), ++given) ++widths[i];
}

}  // namespace

// Lays the table's children out as ordinary flow, with a line break before and after. Table calls
// it when a row needs more than kMaxColumns.
void PageLayout::FlatTable(const Node& node, Flow& flow, Running& run,
                           const Inline& in) {
  flow.EndLine();
  Children(node, flow, run, in);
  flow.EndLine();
}

// Lays out a table in passes. It gathers rows, cells and captions, places the cells on a grid with
// their spans, and measures each cell at width 1 and at kNaturalWidth. It then picks column
// widths, lays out each cell at its final width, and sizes the rows. Last, it paints captions and
// grid into one canvas that goes into the flow as a single block.
void PageLayout::Table(const Node& node, Flow& flow, Running& run,
                       const Inline& in) {
  const klb::Item& item = *node.item;
  const uint32_t flags = item.Number("flags");
  // A border of 0 with the flag set draws no frames, and the outer frame is never more than 3
  // pixels thick.
  const int border = (flags & 0x04) != 0 ? static_cast<int>(item.Number("border")) : 0;
  const int outer = std::min(border, 3);
  // Bordered tables force a 1-pixel gap: each cell frame lies one pixel outside its cell, so
  // neighbouring frames share that pixel. Otherwise the gap is cellspacing capped at 8, or 2.
  const int gap = border > 0 ? 1
                  : (flags & 0x08) != 0 ? static_cast<int>(std::min<uint32_t>(item.Number("cellspacing"), 8))
                                        : 2;
  const int padding = (flags & 0x10) != 0 ? static_cast<int>(std::min<uint32_t>(item.Number("cellpadding"), 8)) : 1;
  const Align tableAlign = (flags & 0x01) != 0 ? AlignFrom(item.Number("align")) : Align::kLeft;
  const int askedWidth = (flags & 0x02) != 0 ? static_cast<int>(item.Number("width")) : 0;
  const uint8_t ink = Ink(run.textGrey);

  // Rows, cells and captions.
  std::vector<const Node*> above, below;
  struct RowSource {
    const Node* tr = nullptr;
    std::vector<const Node*> cells;
  };
  std::vector<RowSource> rows;
  // Captions with position 0 go below the grid, and all others go above it.
  for (const Node& child : node.children) {
    if (IsCode(child, kCaption)) {
      (child.item->Number("position") == 0 ? below : above).push_back(&child);
    } else if (IsCode(child, kTableRow)) {
      RowSource r;
      r.tr = &child;
      for (const Node& c : child.children) {
        if (IsCell(c)) r.cells.push_back(&c);
      }
      rows.push_back(std::move(r));
    } else if (IsCell(child)) {
      // Cells directly under the table, outside any row, get a row of their own; cells that follow
      // each other share it until the next real row.
      if (rows.empty() || rows.back().tr != nullptr) rows.emplace_back();
      rows.back().cells.push_back(&child);
    } else if (child.item != nullptr && child.item->kind == klb::ItemKind::kTag &&
               (child.item->code == kTextColor || child.item->code == kLinkColor ||
                child.item->code == kFontSize)) {
      // Colour and font-size tags among the rows are passed to One with the outer flow and run
      // rather than dropped.
      One(child, flow, run, in);
    }
  }

  // Place the cells on a grid, rows and columns spanned included.
  const int nrows = static_cast<int>(rows.size());
  // taken marks grid slots already filled, including slots covered by row spans from earlier rows.
  std::vector<std::vector<bool>> taken(nrows, std::vector<bool>(kMaxColumns, false));
  std::vector<Cell> cells;
  int ncols = 0;
  for (int r = 0; r < nrows; ++r) {
    const klb::Item* tr = rows[r].tr != nullptr ? rows[r].tr->item : nullptr;
    const bool rowAligned = tr != nullptr && tr->Number("has-align") != 0;
    int c = 0;
    for (const Node* cn : rows[r].cells) {
      while (c < kMaxColumns && taken[r][c]) ++c;
      if (c >= kMaxColumns) {  // too wide for a grid: show it as lines
        FlatTable(node, flow, run, in);
        return;
      }
      const klb::Item& ci = *cn->item;
      const uint32_t cf = ci.Number("flags");
      Cell cell;
      cell.node = cn;
      cell.row = r;
      cell.col = c;
      cell.header = ci.code == kTableHeader;
      cell.colspan = (cf & 0x04) != 0 ? std::max<int>(1, static_cast<int>(ci.Number("colspan"))) : 1;
      // Spans are cut to the grid: colspan to the columns left below kMaxColumns, and rowspan to
      // the rows left in the table. E.g. rowspan 5 on the second of three rows becomes 2.
      cell.colspan = std::min(cell.colspan, kMaxColumns - c);
      cell.rowspan = (cf & 0x08) != 0 ? std::max<int>(1, static_cast<int>(ci.Number("rowspan"))) : 1;
      cell.rowspan = std::min(cell.rowspan, nrows - r);
      // Alignment goes in order: first the default (centre for headers, left otherwise), then the
      // row's align and valign when it has them, then the cell's own flags.
      cell.align = cell.header ? Align::kCenter : Align::kLeft;
      if (rowAligned) {
        cell.align = AlignFrom(tr->Number("align"));
        cell.valign = static_cast<int>(std::min<uint32_t>(tr->Number("valign"), 2));
      }
      if ((cf & 0x01) != 0) cell.align = AlignFrom(ci.Number("align"));
      if ((cf & 0x02) != 0) cell.valign = static_cast<int>(std::min<uint32_t>(ci.Number("valign"), 2));
      for (int dr = 0; dr < cell.rowspan; ++dr) {
        for (int dc = 0; dc < cell.colspan; ++dc) taken[r + dr][c + dc] = true;
      }
      c += cell.colspan;
      ncols = std::max(ncols, c);
      cells.push_back(cell);
    }
  }

  // The count is raised while cell and top-caption content is laid out and lowered before
  // painting.
  ++tableDepth_;
  // Content widths: the narrowest (longest word) and the natural one.
  auto layoutCell = [&](Cell& cell, int width, Canvas* canvas, bool split,
                        Running& cellRun) {
    // Cells are measured with no canvas at width 1 (narrowest) and at kNaturalWidth (natural).
    // Only the final pass draws and splits long words, so the measures see words whole.
    Flow f(canvas, width);
    f.SetSplitLongWords(split);
    cellRun.align = cell.align;
    f.SetAlign(cell.align);
    Inline ci = in;
    // Header cells are laid out one bold level higher.
    if (cell.header) ++ci.bold;
    Children(*cell.node, f, cellRun, ci);
    const int height = f.Finish();
    return std::make_pair(height, f.usedWidth());
  };
  for (Cell& cell : cells) {
    Running probe = run;
    // Each measure starts from a fresh copy of run, so one pass can't change another's state.
    cell.minWidth = layoutCell(cell, 1, nullptr, false, probe).second + 2 * padding;
    probe = run;
    cell.maxWidth = layoutCell(cell, kNaturalWidth, nullptr, false, probe).second + 2 * padding;
    const klb::Item& ci = *cell.node->item;
    // Flag 0x20 gives the cell a requested width, which can only widen its natural width, and only
    // up to kNaturalWidth.
    if ((ci.Number("flags") & 0x20) != 0) {
      cell.maxWidth = std::max(cell.maxWidth, static_cast<int>(std::min<uint32_t>(ci.Number("width"), kNaturalWidth)));
    }
  }

  // Column widths.
  std::vector<int> colMin(ncols, 0), colMax(ncols, 0);
  // Single-column cells set the column limits first, and spanning cells then widen the columns
  // they cover.
  for (const Cell& cell : cells) {
    if (cell.colspan != 1) continue;
    colMin[cell.col] = std::max(colMin[cell.col], cell.minWidth);
    colMax[cell.col] = std::max(colMax[cell.col], cell.maxWidth);
  }
  for (const Cell& cell : cells) {
    if (cell.colspan == 1) continue;
    const int inner = (cell.colspan - 1) * gap;
    // If the spanned columns plus the gaps between them fall short of need, the shortage is spread
    // in proportion to the columns' current widths, evenly when all are 0. E.g. columns 30 and 10
    // with gap 2 and need 62: have is 42, and the 20 extra splits 15 and 5.
    auto widen = [&](std::vector<int>& cols, int need) {
      int have = inner;
      for (int i = 0; i < cell.colspan; ++i) have += cols[cell.col + i];
      if (need <= have) return;
      std::vector<int> part(cols.begin() + cell.col, cols.begin() + cell.col + cell.colspan);
      Spread(part, part, need - have);
      std::copy(part.begin(), part.end(), cols.begin() + cell.col);
    };
    widen(colMin, cell.minWidth);
    widen(colMax, cell.maxWidth);
  }
  // Keeps colMax at least colMin in each column, so colMax - colMin is never a negative weight
  // below.
  for (int i = 0; i < ncols; ++i) colMax[i] = std::max(colMax[i], colMin[i]);
  const int overhead = 2 * outer + std::max(ncols - 1, 0) * gap;
  // The width left for columns after outer frames and gaps, but at least one pixel per column.
  const int avail = std::max(flow.LineWidth() - overhead, ncols);
  const int sumMin = std::accumulate(colMin.begin(), colMin.end(), 0);
  const int sumMax = std::accumulate(colMax.begin(), colMax.end(), 0);
  std::vector<int> widths;
  // If everything fits at natural width, natural width is used. A table that asked for more width
  // is widened in proportion to the natural widths, never past the line.
  if (sumMax <= avail) {
    widths = colMax;
    const int target = std::min(askedWidth - overhead, avail);
    if (askedWidth > 0 && target > sumMax) Spread(widths, colMax, target - sumMax);
  } else if (sumMin >= avail) {
    // Not even the longest words fit: narrow columns keep their width,
    // the widest share what is left (their words are split).
    widths.assign(ncols, 0);
    std::vector<int> order(ncols);
    std::iota(order.begin(), order.end(), 0);
    // Columns are served narrowest first, each taking its minimum or an even share of what is
    // left, whichever is smaller. E.g. avail 100 with minimums 10, 60 and 80 gives 10 (share 33),
    // then 45, then 45.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return colMin[a] < colMin[b]; });
    int left = avail;
    for (int k = 0; k < ncols; ++k) {
      const int share = left / (ncols - k);
      widths[order[k]] = std::max(1, std::min(colMin[order[k]], share));
      left -= widths[order[k]];
    }
  } else {
    // Between the two cases, each column gets its minimum, and the surplus goes in proportion to
    // how much each wants beyond it.
    widths = colMin;
    std::vector<int> weights(ncols);
    for (int i = 0; i < ncols; ++i) weights[i] = colMax[i] - colMin[i];
    Spread(widths, weights, avail - sumMin);
  }

  // Final layout of each cell, in the order of the page.
  const Align savedAlign = run.align;
  std::vector<int> rowHeight(nrows, 0);
  for (Cell& cell : cells) {
    cell.width = (cell.colspan - 1) * gap;
    for (int i = 0; i < cell.colspan; ++i) cell.width += widths[cell.col + i];
    // The content width leaves out padding on both sides and is never below 1.
    const int inner = std::max(cell.width - 2 * padding, 1);
    cell.canvas = std::make_shared<Canvas>(inner, 0, background_);
    // The final pass uses run itself, so changes made by cell content carry to later cells; only
    // the alignment is restored after each one.
    cell.contentHeight = layoutCell(cell, inner, cell.canvas.get(), true, run).first;
    run.align = savedAlign;
    // Single-row cells set the row heights first; each spanning cell then adds any shortage to the
    // last row it covers.
    if (cell.rowspan == 1) {
      rowHeight[cell.row] = std::max(rowHeight[cell.row], cell.contentHeight + 2 * padding);
    }
  }
  for (const Cell& cell : cells) {
    if (cell.rowspan == 1) continue;
    int have = (cell.rowspan - 1) * gap;
    for (int i = 0; i < cell.rowspan; ++i) have += rowHeight[cell.row + i];
    const int need = cell.contentHeight + 2 * padding;
    if (need > have) rowHeight[cell.row + cell.rowspan - 1] += need - have;
  }

  // Captions, as wide as the table.
  int tableWidth = 2 * outer + std::max(ncols - 1, 0) * gap;
  for (int w : widths) tableWidth += w;
  int gridHeight = 2 * outer + std::max(nrows - 1, 0) * gap;
  for (int h : rowHeight) gridHeight += h;
  // Each caption starts a new centred line in a canvas as wide as the table, and the canvas height
  // is whatever the flow used.
  auto layoutCaptions = [&](const std::vector<const Node*>& captions) {
    auto canvas = std::make_shared<Canvas>(std::max(tableWidth, 1), 0, background_);
    Flow f(canvas.get(), std::max(tableWidth, 1));
    for (const Node* cap : captions) {
      run.align = Align::kCenter;
      f.SetAlign(Align::kCenter);
      f.EndLine();
      Children(*cap, f, run, in);
    }
    run.align = savedAlign;
    canvas->SetHeight(f.Finish());
    return canvas;
  };
  std::shared_ptr<Canvas> top = layoutCaptions(above);
  // Top captions are laid out while the count is still raised; bottom captions raise it again
  // around their own layout.
  --tableDepth_;

  auto table = std::make_shared<Canvas>(std::max(tableWidth, 1), top->height() + gridHeight, background_);
  table->Blit(*top, 0, 0);
  const int gridTop = top->height();
  // colX and rowY hold each column's left edge and each row's top edge; each step adds a width or
  // height and one gap. E.g. outer 1, gap 1 and widths 40 and 30 put the columns at 1 and 42.
  std::vector<int> colX(ncols + 1, outer), rowY(nrows + 1, gridTop + outer);
  for (int i = 0; i < ncols; ++i) colX[i + 1] = colX[i] + widths[i] + gap;
  for (int i = 0; i < nrows; ++i) rowY[i + 1] = rowY[i] + rowHeight[i] + gap;
  // The outer frame is drawn outer times, each ring one pixel further in.
  for (int i = 0; i < outer; ++i) {
    table->Frame(i, gridTop + i, tableWidth - 2 * i, gridHeight - 2 * i, ink);
  }
  for (const Cell& cell : cells) {
    const int x = colX[cell.col];
    const int y = rowY[cell.row];
    int h = (cell.rowspan - 1) * gap;
    for (int i = 0; i < cell.rowspan; ++i) h += rowHeight[cell.row + i];
    // Each cell's frame lies one pixel outside the cell, in the gap.
    if (border > 0) table->Frame(x - 1, y - 1, cell.width + 2, h + 2, ink);
    const int free = h - 2 * padding - cell.contentHeight;
    // valign 0 keeps content at the top, 1 centres it in the free space, and 2 pushes it to the
    // bottom; a negative free space is treated as 0.
    const int dy = cell.valign == 0 ? 0 : cell.valign == 1 ? free / 2 : free;
    Canvas content = *cell.canvas;
    // The copy of the cell canvas is cut to the cell's height, so content can't spill into the
    // next row.
    content.SetHeight(std::min(content.height(), h - 2 * padding));
    table->Blit(content, x + padding, y + padding + std::max(dy, 0));
  }
  if (!below.empty()) {
    ++tableDepth_;
    std::shared_ptr<Canvas> bottom = layoutCaptions(below);
    --tableDepth_;
    // Bottom captions are blitted starting at the table canvas's height, below the grid.
    table->Blit(*bottom, 0, table->height());
  }

  flow.Gap(kTableGap);
  // The whole table becomes one block, and the drawer keeps its canvas alive through the shared
  // pointer.
  flow.Block(table->width(), table->height(),
             [table](Canvas& c, int x, int y) { c.Blit(*table, x, y); },
             tableAlign);
  flow.Gap(kTableGap);
}

}  // namespace kelp::render
