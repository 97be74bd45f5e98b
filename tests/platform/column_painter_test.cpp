// The column painter against the surface's own calls: the same primitives, in the same order,
// leave the same pixels, whatever the order in which the painter is told columns are done.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/column_painter.h"
#include "platform/pixel_surface.h"

using namespace vantaro;

namespace {

struct Canvas : RecordingSurface {
  Canvas(int w, int h) : RecordingSurface(w, h) {
    SetScaleMode(vbPixels);
    SetBackColor(vbWhite);
    ClearRecords();
  }
  bool SamePixels(const Canvas& o) const {
    for (int y = 0; y < DeviceHeight(); ++y)
      for (int x = 0; x < DeviceWidth(); ++x)
        if (PixelAt(x, y) != o.PixelAt(x, y)) return false;
    return true;
  }
};

enum class Kind { Line, Box, BoxFill, Dot };
struct Prim {
  Kind kind;
  int x1, y1, x2, y2, width;
  OleColor rgb;
};

// Primitives around and beyond a small device: steep, flat and zero-length lines of one and
// several pixels, far ends that overflow the device by millions of pixels, boxes and dots.
std::vector<Prim> RandomPrims(std::mt19937& rng, int n, int W, int H) {
  std::uniform_int_distribution<int> pick(0, 99), colour(0, 5), width(1, 7);
  const OleColor colours[] = {vbRed, vbGreen, vbBlue, vbBlack, vbYellow, vbCyan};
  std::vector<Prim> out;
  for (int k = 0; k < n; ++k) {
    Prim p{};
    const int r = pick(rng);
    p.kind = r < 55 ? Kind::Line : r < 70 ? Kind::Box : r < 85 ? Kind::BoxFill : Kind::Dot;
    std::uniform_int_distribution<int> xs(-8, W + 8), ys(-8, H + 8);
    p.x1 = xs(rng);
    p.y1 = ys(rng);
    const int shape = pick(rng);
    if (shape < 30) {  // vertical
      p.x2 = p.x1;
      p.y2 = ys(rng);
    } else if (shape < 40) {  // flat
      p.x2 = xs(rng);
      p.y2 = p.y1;
    } else if (shape < 45) {  // a point
      p.x2 = p.x1;
      p.y2 = p.y1;
    } else if (shape < 50) {  // a far end
      p.x2 = p.x1 + (pick(rng) % 3 - 1) * 3;
      p.y2 = p.y1 + (pick(rng) < 50 ? -1 : 1) * 40000000;
    } else {
      p.x2 = p.x1 + (pick(rng) % 9 - 4);
      p.y2 = ys(rng);
    }
    p.width = pick(rng) < 60 ? 1 : width(rng);
    p.rgb = colours[colour(rng)];
    out.push_back(p);
  }
  return out;
}

void DrawLiteral(Canvas& s, const Prim& p) {
  s.SetDrawWidth(p.width);
  switch (p.kind) {
    case Kind::Line: s.Line(p.x1, p.y1, p.x2, p.y2, p.rgb); break;
    case Kind::Box: s.Line(p.x1, p.y1, p.x2, p.y2, p.rgb, LineKind::Box); break;
    case Kind::BoxFill: s.Line(p.x1, p.y1, p.x2, p.y2, p.rgb, LineKind::BoxFill); break;
    case Kind::Dot: s.PSet(p.x1, p.y1, p.rgb); break;
  }
}

void DrawColumns(ColumnPainter& c, const Prim& p) {
  const int l = std::min(p.x1, p.x2), r = std::max(p.x1, p.x2), t = std::min(p.y1, p.y2), b = std::max(p.y1, p.y2);
  switch (p.kind) {
    case Kind::Line: c.Line(p.x1, p.y1, p.x2, p.y2, p.rgb, p.width); break;
    case Kind::Box: c.BoxOutline(l, t, r, b, p.rgb, p.width); break;
    case Kind::BoxFill: c.Rect(l, t, r, b, p.rgb); break;
    case Kind::Dot: c.Dot(p.x1, p.y1, p.rgb, p.width); break;
  }
}

}  // namespace

TEST(ColumnPainter, LeavesThePixelsOfTheSurfacesOwnCalls) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 60; ++round) {
    const int W = 5 + round % 37, H = 4 + (round * 7) % 41;
    const auto prims = RandomPrims(rng, 40 + round * 5, W, H);
    Canvas literal(W, H), columns(W, H);
    for (const Prim& p : prims) DrawLiteral(literal, p);
    {
      ColumnPainter c(columns, "Columns");
      std::uniform_int_distribution<int> flush(-3, W + 3), often(0, 9);
      for (const Prim& p : prims) {
        DrawColumns(c, p);
        // Columns declared done at random: later primitives may still reach them.
        if (often(rng) == 0) c.DrawBefore(flush(rng));
      }
      c.Finish();
    }
    ASSERT_TRUE(literal.SamePixels(columns)) << "round " << round;
  }
}

TEST(ColumnPainter, ManyOverlappingSpansInOneColumnKeepTheLastColourOverEachPixel) {
  // Spans that split the drawn rows into runs apart (the harder case of the resolution): long
  // ones, and short ones that leave more runs apart than are looked through span by span.
  for (const int longest : {12, 2}) {
    const int W = 3, H = 200;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> y(0, H - 1), len(0, longest), colour(0, 3);
    const OleColor colours[] = {vbRed, vbGreen, vbBlue, vbBlack};
    Canvas literal(W, H), columns(W, H);
    ColumnPainter c(columns, "Columns");
    for (int k = 0; k < 3000; ++k) {
      const int a = y(rng), b = a + len(rng);
      const OleColor rgb = colours[colour(rng)];
      literal.Line(1, a, 1, b, rgb);
      c.Line(1, a, 1, b, rgb, 1);
    }
    c.Finish();
    EXPECT_TRUE(literal.SamePixels(columns)) << "spans of up to " << longest << " rows";
  }
}

TEST(ColumnPainter, DrawsNothingMoreOnceItsSurfaceChangedSize) {
  Canvas s(10, 10);
  ColumnPainter c(s, "Columns");
  c.Line(2, 1, 2, 8, vbRed, 1);
  s.Resize(4, 4);
  c.Resync();
  c.Finish();
  EXPECT_EQ(s.CountPixels(vbRed), 0);
}
