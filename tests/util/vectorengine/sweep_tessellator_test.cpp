// The sweep-line tessellator against independent oracles: ray-crossing
// parity of the input edges at sample points, and GLU's tessellator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/tess_families.h"
#include "support/tess_glu.h"
#include "util/vectorengine/sweep_tessellator.h"

using tessfam::Point;
using tessfam::Shape;

namespace {

// Checks the tessellator's fills against references: parity of the input contours at sample
// points, GLU's triangles, and its own triangles at other polygon sizes. Each test builds a shape,
// feeds it in through add_shape, tessellates, and reads the result back with read_polygons or
// read_contours. The results are then compared through coverage, signed_area and is_convex_ccw. A
// tessellator is used again only after its contours are added again, because a tessellation uses
// up the contours given to it. TessPtr frees each tessellator through tessellator_delete when it
// goes out of scope.
struct TessDeleter {
    void operator()(Tessellator* t) const { tessellator_delete(t); }
};
using TessPtr = std::unique_ptr<Tessellator, TessDeleter>;

// Passes no allocator record, as every test in this file does.
TessPtr make_tess()
{
    return TessPtr(tessellator_create(nullptr));
}

// The stride of sizeof(Point) with two coordinates per vertex lets the tessellator read x and y
// straight out of each Point.
void add_shape(Tessellator* tess, const Shape& shape)
{
    for (const auto& c : shape)
        tessellator_add_contour(tess, 2, c.data(), sizeof(Point), static_cast<int>(c.size()));
}

// Joins the contours in the order they were added, so a position here matches the input index that
// tessellator_get_vertex_indices reports, which counts vertices across all contours.
std::vector<Point> input_vertices(const Shape& shape)
{
    std::vector<Point> all;
    for (const auto& c : shape)
        all.insert(all.end(), c.begin(), c.end());
    return all;
}

// The two vectors are parallel: indices[p][k] is the input index of polygons[p][k], or -1 for a
// vertex made at a crossing.
struct Polygons {
    std::vector<std::vector<Point>> polygons;
    std::vector<std::vector<int>> indices;
};

// stride: the elements from one polygon to the next (twice the size for
// connected polygons).
Polygons read_polygons(const Tessellator* tess, int polySize, int vertexSize, int stride = 0)
{
    // A connected polygon's row holds polySize vertex slots and then polySize neighbour slots, so
    // size 4 gives rows of 8 with the vertices in the first 4.
    if (stride == 0)
        stride = polySize;
    Polygons out;
    const float* v = tessellator_get_vertices(tess);
    const int* vi = tessellator_get_vertex_indices(tess);
    const int* e = tessellator_get_elements(tess);
    for (int p = 0; p < tessellator_get_element_count(tess); p++) {
        std::vector<Point> poly;
        std::vector<int> idx;
        for (int k = 0; k < polySize; k++) {
            const int i = e[p * stride + k];
            // A negative entry is padding, so the polygon ends at the first one.
            if (i < 0)
                break;
            // vertexSize is the stride into the vertex array, and only x and y are read.
            poly.push_back({v[i * vertexSize], v[i * vertexSize + 1]});
            idx.push_back(vi[i]);
        }
        out.polygons.push_back(poly);
        out.indices.push_back(idx);
    }
    return out;
}

std::vector<std::vector<Point>> read_contours(const Tessellator* tess)
{
    std::vector<std::vector<Point>> out;
    const float* v = tessellator_get_vertices(tess);
    const int* e = tessellator_get_elements(tess);
    for (int c = 0; c < tessellator_get_element_count(tess); c++) {
        std::vector<Point> contour;
        // Each boundary element is a pair (first vertex, count), and a contour's vertices are
        // consecutive: the pair {4, 3} reads vertices 4, 5 and 6.
        for (int k = 0; k < e[2 * c + 1]; k++)
            contour.push_back({v[2 * (e[2 * c] + k)], v[2 * (e[2 * c] + k) + 1]});
        out.push_back(contour);
    }
    return out;
}

// orientation: 1 for counter-clockwise, -1 for clockwise.
bool is_convex_ccw(const std::vector<Point>& p, double orientation = 1)
{
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; i++) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        const Point& c = p[(i + 2) % n];
        // The cross product of the edges a-b and b-c, signed by orientation, goes negative at a
        // corner that turns the wrong way.
        const double cross =
            orientation * ((double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x));
        // Slack for float rounding of nearly straight corners.
        const double scale = std::abs(double(b.x) - a.x) + std::abs(double(b.y) - a.y) + std::abs(double(c.x) - b.x) +
                             std::abs(double(c.y) - b.y);
        // With edges whose components sum to 20, scale is 20, so a cross product down to -1e-5 *
        // 400 = -0.004 still passes.
        if (cross < -1e-5 * scale * scale)
            return false;
    }
    // The corner test passes a polygon that has no area, so the area's sign must also agree with
    // the orientation; zero area passes.
    return orientation * tessfam::signed_area(p) >= 0;
}

int coverage(const std::vector<std::vector<Point>>& polygons, float x, float y)
{
    // Overlapping polygons give a count of 2 at a shared point, which the callers' exact
    // comparisons treat as wrong.
    int n = 0;
    for (const auto& p : polygons)
        if (tessfam::polygon_contains(p, x, y))
            n++;
    return n;
}

double total_area(const std::vector<std::vector<Point>>& polygons)
{
    // Sums absolute areas, so the polygons' orientation does not matter here.
    double a = 0;
    for (const auto& p : polygons)
        a += std::abs(tessfam::signed_area(p));
    return a;
}

// n is handed to make_shape together with the family.
struct FamilyCase {
    tessfam::Family family;
    int n;
};

class TessFamilies : public ::testing::TestWithParam<FamilyCase> {};

const float kUp[3] = {0, 0, 1};

}

// Triangles and convex hexagons cover every sample point exactly as often as
// the parity of the input edges says (once inside, never outside), are
// convex and counter-clockwise, and have input indices or -1.
TEST_P(TessFamilies, PolygonsMatchParityOracle)
{
    const FamilyCase param = GetParam();
    // Three seeds give three different shapes from each family.
    for (std::uint32_t seed = 1; seed <= 3; seed++) {
        const Shape shape = tessfam::make_shape(param.family, param.n, seed);
        const std::vector<Point> input = input_vertices(shape);
        const auto samples = tessfam::sample_points(shape, 300, 0.05f, seed);
        for (int polySize : {3, 6}) {
            SCOPED_TRACE(std::string(tessfam::family_name(param.family)) + " seed " + std::to_string(seed) +
                         " size " + std::to_string(polySize));
            TessPtr tess = make_tess();
            add_shape(tess.get(), shape);
            ASSERT_EQ(1, tessellator_tessellate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, polySize, 2, kUp));
            // The vertex size of 2 must match the one passed to tessellator_tessellate.
            const Polygons out = read_polygons(tess.get(), polySize, 2);
            for (std::size_t p = 0; p < out.polygons.size(); p++) {
                ASSERT_GE(out.polygons[p].size(), 3u);
                ASSERT_LE(out.polygons[p].size(), static_cast<std::size_t>(polySize));
                EXPECT_TRUE(is_convex_ccw(out.polygons[p])) << "polygon " << p;
                for (std::size_t k = 0; k < out.indices[p].size(); k++) {
                    const int idx = out.indices[p][k];
                    ASSERT_GE(idx, -1);
                    ASSERT_LT(idx, static_cast<int>(input.size()));
                    // A vertex with index -1 comes from a crossing and has no input point to
                    // compare with.
                    if (idx >= 0) {
                        EXPECT_EQ(input[idx].x, out.polygons[p][k].x);
                        EXPECT_EQ(input[idx].y, out.polygons[p][k].y);
                    }
                }
            }
            int wrong = 0;
            // A sample must be covered exactly once inside and never outside, so both gaps and
            // overlaps count as wrong.
            for (const Point& s : samples)
                if (coverage(out.polygons, s.x, s.y) != (tessfam::inside_odd(shape, s.x, s.y) ? 1 : 0))
                    wrong++;
            EXPECT_EQ(0, wrong) << "of " << samples.size() << " samples";
        }
    }
}

// Boundary contours are closed loops whose area equals the polygon
// output's, and the polygons agree with GLU's triangles in area and coverage.
TEST_P(TessFamilies, BoundaryAndGluAgree)
{
    const FamilyCase param = GetParam();
    const std::uint32_t seed = 7;
    const Shape shape = tessfam::make_shape(param.family, param.n, seed);
    TessPtr tess = make_tess();
    add_shape(tess.get(), shape);
    ASSERT_EQ(1, tessellator_tessellate(tess.get(), TESS_WINDING_ODD, TESS_BOUNDARY_CONTOURS, 0, 2, kUp));
    const auto contours = read_contours(tess.get());
    double boundaryArea = 0;
    for (const auto& c : contours) {
        ASSERT_GE(c.size(), 3u);
        // The sum is signed, so a contour wound the other way subtracts; it must still match the
        // unsigned total of the triangles.
        boundaryArea += tessfam::signed_area(c);
    }
    // The first tessellation used up the contours, so the shape is added again before the same
    // tessellator is reused.
    add_shape(tess.get(), shape);
    ASSERT_EQ(1, tessellator_tessellate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, kUp));
    const auto triangles = read_polygons(tess.get(), 3, 2).polygons;
    const double area = total_area(triangles);
    // The tolerance is relative to the area, with a floor of 1 for small shapes.
    EXPECT_NEAR(area, boundaryArea, 1e-3 * std::max(1.0, area));

    const auto glu = tessfam::glu_triangles(shape);
    EXPECT_NEAR(area, total_area(glu), 1e-3 * std::max(1.0, area));
    int differ = 0;
    const auto samples = tessfam::sample_points(shape, 300, 0.05f, seed);
    for (const Point& s : samples)
        if ((coverage(triangles, s.x, s.y) > 0) != (coverage(glu, s.x, s.y) > 0))
            differ++;
    EXPECT_EQ(0, differ);
}

INSTANTIATE_TEST_SUITE_P(Families, TessFamilies,
                         ::testing::Values(FamilyCase{tessfam::CONVEX, 16}, FamilyCase{tessfam::CONVEX, 200},
                                           FamilyCase{tessfam::STAR, 17}, FamilyCase{tessfam::STAR, 101},
                                           FamilyCase{tessfam::SOUP, 12}, FamilyCase{tessfam::SOUP, 200},
                                           FamilyCase{tessfam::RINGS, 128}, FamilyCase{tessfam::GRID, 100},
                                           FamilyCase{tessfam::GRID, 400}, FamilyCase{tessfam::COLLINEAR, 160},
                                           FamilyCase{tessfam::TJUNCTION, 40}, FamilyCase{tessfam::GLYPHS, 400}),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             // Each instance's name joins the family's name and n, so a failure
                             // names its case.
                             return std::string(tessfam::family_name(info.param.family)) +
                                    std::to_string(info.param.n);
                         });

// Polygons of every size are convex, have at most that many vertices and
// cover what the triangles cover, in every winding rule, with and without
// their neighbours, the normal left for the tessellator to find. The paths
// give faces that meet themselves across an edge as triangles merge: one
// contour with spikes of no area, and three crossing contours of whole
// numbers whose crossings round close together. Merging such a face with
// itself took a vertex away from the walk around it from size 8 on (the
// spikes) and sent it round for ever from size 12 on (the crossings).
TEST(SweepTessellatorMerge, EveryPolygonSizeCoversWhatTrianglesCover)
{
    struct Case {
        const char* name;
        Shape shape;
    };
    const std::vector<Case> cases = {
        {"spikes",
         {{{0x1.9p+9f, 0x1.f4p+8f},
           {0x1.7e2accp+9f, 0x1.c3860ep+8f},
           {0x1.9p+9f, 0x1.f4p+8f},
           {0x1.285a4p+9f, 0x1.88a892p+9f},
           {0x1.285a4p+9f, 0x1.800c2ap+9f},
           {0x1.285a4p+9f, 0x1.88a892p+9f},
           {0x1.014b7ep+8f, 0x1.522af4p+9f},
           {0x1.0745c4p+8f, 0x1.531b96p+9f},
           {0x1.014b7ep+8f, 0x1.522af4p+9f},
           {0x1.014b7ep+8f, 0x1.43aa18p+8f},
           {0x1.285a4p+9f, 0x1.ad5db8p+7f}}}},
        {"crossings",
         {{{10, 90}, {60, 0}, {70, 50}, {20, 30}, {30, 20}, {30, 90}, {100, 40}, {0, 0}, {30, 30}, {100, 40},
           {70, 50}, {10, 10}},
          {{80, 70}, {10, 80}, {50, 10}},
          {{10, 100}, {10, 40}, {60, 80}, {70, 30}, {10, 70}, {80, 20}, {70, 60}, {10, 80}, {10, 30}, {110, 30},
           {20, 100}, {30, 50}, {40, 60}}}},
    };
    for (const Case& c : cases) {
        // The samples are drawn once per case, so every rule, type and size is checked at the same
        // points.
        const auto samples = tessfam::sample_points(c.shape, 400, 0.01f, 5);
        // Stepping the rule with ++ relies on the winding-rule constants being consecutive from
        // ODD to ABS_GEQ_TWO.
        for (int rule = TESS_WINDING_ODD; rule <= TESS_WINDING_ABS_GEQ_TWO; rule++) {
            for (int type : {TESS_POLYGONS, TESS_CONNECTED_POLYGONS}) {
                double triangleArea = 0;
                std::vector<int> triangleCover;
                // Size 3 runs first and sets the triangle area and coverage that every larger size
                // must reproduce.
                for (int size = 3; size <= 16; size++) {
                    SCOPED_TRACE(std::string(c.name) + ", rule " + std::to_string(rule) + ", type " +
                                 std::to_string(type) + ", size " + std::to_string(size));
                    TessPtr tess = make_tess();
                    add_shape(tess.get(), c.shape);
                    ASSERT_EQ(1, tessellator_tessellate(tess.get(), rule, type, size, 2, nullptr));
                    // Connected polygons carry neighbour slots after the vertex slots, so their
                    // rows are twice the size.
                    const auto polygons =
                        read_polygons(tess.get(), size, 2, type == TESS_CONNECTED_POLYGONS ? 2 * size : size)
                            .polygons;
                    double area = 0;
                    for (const auto& p : polygons)
                        area += tessfam::signed_area(p);
                    std::vector<int> cover;
                    for (const Point& s : samples)
                        cover.push_back(coverage(polygons, s.x, s.y));
                    // Only the odd rule is required to fill something; the other rules may leave
                    // nothing filled.
                    if (rule == TESS_WINDING_ODD) {
                        ASSERT_FALSE(polygons.empty());
                    }
                    if (size == 3) {
                        triangleArea = area;
                        triangleCover = cover;
                    }
                    EXPECT_NEAR(triangleArea, area, 1e-6 * std::abs(triangleArea));
                    // The coverage counts are compared sample by sample, so merged polygons that
                    // overlap or leave a gap fail even when the area agrees.
                    EXPECT_TRUE(cover == triangleCover);
                    for (std::size_t p = 0; p < polygons.size(); p++) {
                        ASSERT_GE(polygons[p].size(), 3u);
                        ASSERT_LE(polygons[p].size(), static_cast<std::size_t>(size));
                        // When the triangles' total area is negative, the polygons are expected to
                        // be clockwise.
                        EXPECT_TRUE(is_convex_ccw(polygons[p], triangleArea < 0 ? -1 : 1)) << "polygon " << p;
                    }
                }
            }
        }
    }
}
