// The tile marks: the second palette stays apart for colour-blind players
// between every two levels that follow each other, each level has a mark
// of its own, and the switch changes the tiles on the board.
//
// The colour-vision simulation is Machado, Oliveira and Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency",
// IEEE TVCG 15(6), 2009: the matrices of its table for severity 1.0
// (protanopia, deuteranopia, tritanopia), applied to linear RGB. The colour
// difference is CIEDE2000 (Sharma, Wu and Dalal, "The CIEDE2000
// Color-Difference Formula: Implementation Notes, Supplementary Test Data,
// and Mathematical Observations", Color Research and Application 30(1),
// 2005), on CIELAB under D65.
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "board/Res.h"
#include "engine/Accessibility.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using Rgb = std::array<double, 3>;
struct Lab {
  double L, a, b;
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

// sRGB (0..1) as a viewer with `v` sees it, in linear RGB.
Rgb Seen(const engine::Color& c, Vision v) {
  static const double kMachado[3][3][3] = {
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
      {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
  };
  const Rgb lin{Linear(c.r), Linear(c.g), Linear(c.b)};
  if (v == Vision::Normal) return lin;
  const auto& m = kMachado[static_cast<int>(v) - 1];
  Rgb out{};
  for (int i = 0; i < 3; ++i)
    out[static_cast<size_t>(i)] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  return out;
}

Lab LabOf(const Rgb& l) {
  const double X = 0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2];
  const double Y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
  const double Z = 0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2];
  auto f = [](double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
  };
  const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Deg(double r) { return r * 180.0 / M_PI; }
double Rad(double d) { return d * M_PI / 180.0; }

double Ciede2000(const Lab& p, const Lab& q) {
  const double C1 = std::hypot(p.a, p.b), C2 = std::hypot(q.a, q.b), Cb = (C1 + C2) / 2;
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cb, 7) / (std::pow(Cb, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + G) * p.a, a2 = (1 + G) * q.a;
  const double C1p = std::hypot(a1, p.b), C2p = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = C2p - C1p;
  double dh = 0;
  if (C1p * C2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(C1p * C2p) * std::sin(Rad(dh / 2));
  const double Lb = (p.L + q.L) / 2, Cbp = (C1p + C2p) / 2;
  double hb = h1 + h2;
  if (C1p * C2p != 0) {
    if (std::fabs(h1 - h2) <= 180)
      hb = (h1 + h2) / 2;
    else
      hb = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double T = 1 - 0.17 * std::cos(Rad(hb - 30)) + 0.24 * std::cos(Rad(2 * hb)) +
                   0.32 * std::cos(Rad(3 * hb + 6)) - 0.20 * std::cos(Rad(4 * hb - 63));
  const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double Rc = 2 * std::sqrt(std::pow(Cbp, 7) / (std::pow(Cbp, 7) + std::pow(25.0, 7)));
  const double Sl = 1 + 0.015 * std::pow(Lb - 50, 2) / std::sqrt(20 + std::pow(Lb - 50, 2));
  const double Sc = 1 + 0.045 * Cbp, Sh = 1 + 0.015 * Cbp * T;
  const double Rt = -std::sin(Rad(2 * dTheta)) * Rc;
  return std::sqrt(std::pow(dL / Sl, 2) + std::pow(dC / Sc, 2) + std::pow(dH / Sh, 2) + Rt * (dC / Sc) * (dH / Sh));
}

double Difference(const engine::Color& x, const engine::Color& y, Vision v) {
  return Ciede2000(LabOf(Seen(x, v)), LabOf(Seen(y, v)));
}

// The smallest difference between two levels that follow each other (the
// nineteenth, level 18, and the next, level 19, which wraps to the first
// colour, included), and where it is.
struct Closest {
  double difference = 1e9;
  int level = -1;
  Vision vision = Vision::Normal;
};
Closest ClosestNeighbours(const engine::Color* palette) {
  Closest c;
  for (Vision v : {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia})
    for (int level = 0; level < Res::kLevelColorCount; ++level) {
      const double d = Difference(palette[level], palette[(level + 1) % Res::kLevelColorCount], v);
      if (d < c.difference) c = {d, level, v};
    }
  return c;
}

TEST(ColourDifference, MatchesThePublishedTestPairs) {
  // Six pairs of Sharma, Wu and Dalal's test data.
  struct Pair {
    Lab p, q;
    double difference;
  } pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
      {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  for (const Pair& p : pairs) {
    EXPECT_NEAR(Ciede2000(p.p, p.q), p.difference, 1e-4);
    EXPECT_NEAR(Ciede2000(p.q, p.p), p.difference, 1e-4);  // symmetric
  }
}

TEST(ColourVision, TheSimulationLosesWhatEachDeficiencyLoses) {
  // An orange red against an olive green runs together for the red- and
  // the green-blind, not for the blue-blind; a green against a blue the
  // other way round.
  const engine::Color red = Res::HexToColor("#D84E0E"), olive = Res::HexToColor("#6A8120");
  const engine::Color green = Res::HexToColor("#3D6B36"), blue = Res::HexToColor("#476485");
  struct Case {
    engine::Color x, y;
    Vision vision;
    double low, high;  // the difference lies between
  } cases[] = {
      {red, olive, Vision::Normal, 40, 100},     {red, olive, Vision::Protanopia, 0, 10},
      {red, olive, Vision::Deuteranopia, 0, 10}, {red, olive, Vision::Tritanopia, 30, 100},
      {green, blue, Vision::Normal, 30, 100},    {green, blue, Vision::Protanopia, 25, 100},
      {green, blue, Vision::Deuteranopia, 25, 100}, {green, blue, Vision::Tritanopia, 0, 10},
  };
  for (const Case& c : cases) {
    const double d = Difference(c.x, c.y, c.vision);
    EXPECT_GE(d, c.low) << "vision " << static_cast<int>(c.vision);
    EXPECT_LE(d, c.high) << "vision " << static_cast<int>(c.vision);
  }
}

TEST(TileMarksPalette, NeighbouringLevelsStayApartForEveryEye) {
  const Closest marked = ClosestNeighbours(Res::MarkedLevelColor());
  EXPECT_GE(marked.difference, 15.0) << "levels " << marked.level << " and " << marked.level + 1 << ", vision "
                                     << static_cast<int>(marked.vision);
  // The default palette does not hold them apart; that is what the marks'
  // palette is for.
  EXPECT_LT(ClosestNeighbours(Res::LevelColor()).difference, 15.0);
}

TEST(TileMarksPalette, EveryNumberReadsOnItsFace) {
  auto luminance = [](const engine::Color& c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
  };
  for (int level = 0; level < Res::kLevelColorCount; ++level) {
    const engine::Color face = Res::MarkedLevelColor()[level];
    const double a = luminance(face), b = luminance(Dot::LabelColor(face));
    // The bold numbers are large text: 3 : 1 at least.
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0) << "level " << level;
  }
}

class TileMarks : public BoardTest {
 protected:
  void TearDown() override {
    engine::access::SetTileMarks(false);
    BoardTest::TearDown();
  }
};

TEST_F(TileMarks, EachLevelHasItsMarkAndTheSwitchChangesTheBoard) {
  std::set<std::string> marks;
  for (int level = 0; level < Res::kLevelColorCount; ++level) marks.insert(Res::MarkOfLevel(level));
  EXPECT_EQ(marks.size(), static_cast<size_t>(Res::kLevelColorCount));
  EXPECT_EQ(Res::MarkOfLevel(19), Res::MarkOfLevel(0));  // marks wrap with the colours

  Dot* d = Put(18, 2, 3);
  ASSERT_NE(d->levelMark, nullptr);
  EXPECT_FALSE(d->levelMark->Object()->ActiveSelf());
  EXPECT_EQ(d->imgDot->color, Res::HexToColor("#A1D8FF"));

  // Turned on while the tile lies on the board: its next frame shows the
  // mark and the marks' palette.
  engine::access::SetTileMarks(true);
  Frames(1);
  EXPECT_TRUE(d->levelMark->Object()->ActiveSelf());
  EXPECT_EQ(d->levelMark->sprite, Res::MarkOfLevel(18));
  EXPECT_EQ(d->imgDot->color, Res::MarkedLevelColor()[18]);
  EXPECT_EQ(d->levelMark->color, d->labDot->color);
  EXPECT_GT(d->labDot->Object()->AnchoredPosition().y, 0.f);  // the number makes room

  d->UpdateNumLevel(19);
  EXPECT_EQ(d->levelMark->sprite, Res::MarkOfLevel(0));
  EXPECT_EQ(d->imgDot->color, Res::MarkedLevelColor()[0]);

  engine::access::SetTileMarks(false);
  Frames(1);
  EXPECT_FALSE(d->levelMark->Object()->ActiveSelf());
  EXPECT_EQ(d->imgDot->color, Res::HexToColor("#C54C52"));
  EXPECT_EQ(d->labDot->Object()->AnchoredPosition().y, 0.f);
}

}  // namespace
}  // namespace boardtest
