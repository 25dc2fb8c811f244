/*
 * Builds a triangle mesh over scattered points and redraws a picture through it. The triangulation
 * yields index triples, which the warp applies to a source and a target list, so both lists must
 * hold the same points in the same order. For each triangle the warp derives the affine map from
 * target back to source, walks the target's bounding box and samples the source at each covered
 * pixel. Working backwards like this leaves no holes where a triangle is stretched. Nothing is
 * kept between calls.
 */
#include "Platform/LocalBackend/Functions/FaceWarp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The radius stays squared so that it compares with squared distances without a root.
struct Circle {
    QPointF centre;
    double radiusSquared;
};

double squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return QPointF::dotProduct(d, d);
}

Circle circumcircle(QPointF a, QPointF b, QPointF c)
{
    const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    // d is four times the signed area, so near zero the corners lie on a line. The infinite radius
    // makes any later point count as inside, and the next insertion removes the sliver. For (0,0),
    // (4,0), (0,4), d is 32, the centre (2,2) and the squared radius 8.
    if (std::abs(d) < 1e-12) {
        return {a, std::numeric_limits<double>::infinity()};
    }
    const double aa = QPointF::dotProduct(a, a);
    const double bb = QPointF::dotProduct(b, b);
    const double cc = QPointF::dotProduct(c, c);
    const QPointF centre((aa * (b.y() - c.y()) + bb * (c.y() - a.y()) + cc * (a.y() - b.y())) / d,
                         (aa * (c.x() - b.x()) + bb * (a.x() - c.x()) + cc * (b.x() - a.x())) / d);
    return {centre, squaredDistance(centre, a)};
}

// The affine map taking triangle `to` onto triangle `from`: source = m * (x, y, 1).
struct Affine {
    // Source x is a*x + b*y + c, and source y is d*x + e*y + f.
    double a, b, c, d, e, f;
};

std::optional<Affine> mapping(const std::array<QPointF, 3>& to, const std::array<QPointF, 3>& from)
{
    const double det =
        (to[1].x() - to[0].x()) * (to[2].y() - to[0].y()) - (to[2].x() - to[0].x()) * (to[1].y() - to[0].y());
    // det is twice the signed area of the target triangle. A flat one has no inverse, so it yields
    // nothing and the warp skips it.
    if (std::abs(det) < 1e-9) {
        return std::nullopt;
    }
    // Barycentric weights of (x, y) in `to` are affine in x and y; the source point is the same weights
    // applied to `from`.
    const auto solve = [&](double v0, double v1, double v2, double& px, double& py, double& pc) {
        // Solves one source coordinate from its values at the three corners. With target corners
        // (0,0), (10,0), (0,10) and source x values 5, 25, 5, det is 100, px 2, py 0 and pc 5, so
        // target x 5 reads source x 15.
        const double dv1 = v1 - v0;
        const double dv2 = v2 - v0;
        px = (dv1 * (to[2].y() - to[0].y()) - dv2 * (to[1].y() - to[0].y())) / det;
        py = (dv2 * (to[1].x() - to[0].x()) - dv1 * (to[2].x() - to[0].x())) / det;
        pc = v0 - px * to[0].x() - py * to[0].y();
    };
    Affine m{};
    solve(from[0].x(), from[1].x(), from[2].x(), m.a, m.b, m.c);
    solve(from[0].y(), from[1].y(), from[2].y(), m.d, m.e, m.f);
    return m;
}

uint32_t bilinear(const QImage& source, double x, double y)
{
    const int width = source.width();
    const int height = source.height();
    x = std::clamp(x, 0.0, width - 1.0);
    y = std::clamp(y, 0.0, height - 1.0);
    // Stops one short of the last column so that x1 is a real neighbour: at width 100, x = 99
    // gives x0 = 98 and fx = 256, which puts the full weight on column 99. In a picture one pixel
    // wide both columns are 0.
    const int x0 = std::min(int(x), width - 2 < 0 ? 0 : width - 2);
    const int y0 = std::min(int(y), height - 2 < 0 ? 0 : height - 2);
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const int fx = int((x - x0) * 256);
    const int fy = int((y - y0) * 256);
    const auto* row0 = reinterpret_cast<const uint32_t*>(source.constScanLine(y0));
    const auto* row1 = reinterpret_cast<const uint32_t*>(source.constScanLine(y1));
    const uint32_t p00 = row0[x0], p01 = row0[x1], p10 = row1[x0], p11 = row1[x1];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int top = int((p00 >> shift) & 0xff) * (256 - fx) + int((p01 >> shift) & 0xff) * fx;
        const int bottom = int((p10 >> shift) & 0xff) * (256 - fx) + int((p11 >> shift) & 0xff) * fx;
        // The horizontal and vertical weights each sum to 256, so the total is scaled by 65536 and
        // the shift by 16 undoes it. The largest sum, 255 * 65536, fits an int. Alpha is blended
        // like the colours, which is right only for premultiplied pixels.
        out |= uint32_t(((top * (256 - fy) + bottom * fy) >> 16) & 0xff) << shift;
    }
    return out;
}

} // namespace

namespace FaceWarp {

std::vector<Triangle> delaunay(const std::vector<QPointF>& points)
{
    if (points.size() < 3) {
        return {};
    }
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    // The floor of 1 keeps the enclosing triangle from collapsing when all points coincide. Points
    // filling a 512 square give a span of 10240, far outside them.
    const double span = std::max({right - left, bottom - top, 1.0}) * 20;
    const QPointF middle((left + right) / 2, (top + bottom) / 2);
    // Bowyer-Watson: each point replaces the triangles whose circumcircle holds it by a fan to the hole's
    // boundary; the three points of an enclosing triangle are dropped at the end.
    std::vector<QPointF> all = points;
    const int first = int(all.size());
    all.push_back(middle + QPointF(-span, -span));
    all.push_back(middle + QPointF(span, -span));
    all.push_back(middle + QPointF(0, span));
    struct Working {
        Triangle corners;
        Circle circle;
    };
    std::vector<Working> triangles{
        {{first, first + 1, first + 2}, circumcircle(all[first], all[first + 1], all[first + 2])}};

    for (int index = 0; index < first; ++index) {
        const QPointF point = all[size_t(index)];
        // A point within a thousandth of a pixel of an earlier one would make triangles of no
        // area. It is skipped but keeps its index, so the indices in the result still fit the
        // caller's lists.
        const bool repeated = std::ranges::any_of(all.begin(), all.begin() + index,
                                                  [&](QPointF other) { return squaredDistance(other, point) < 1e-6; });
        if (repeated) {
            continue;
        }
        std::vector<std::array<int, 2>> edges;
        // The predicate does two jobs: it picks the triangles to remove and gathers the edges of
        // the hole they leave. A point exactly on a circle leaves that triangle in place.
        std::erase_if(triangles, [&](const Working& triangle) {
            if (squaredDistance(triangle.circle.centre, point) >= triangle.circle.radiusSquared) {
                return false;
            }
            const Triangle& c = triangle.corners;
            for (const auto& edge : {std::array{c[0], c[1]}, std::array{c[1], c[2]}, std::array{c[2], c[0]}}) {
                // All triangles wind the same way, so an edge between two removed ones turns up
                // once in each direction and cancels out. What remains is the hole's boundary.
                const auto shared = std::ranges::find_if(
                    edges, [&](const std::array<int, 2>& known) { return known[0] == edge[1] && known[1] == edge[0]; });
                if (shared != edges.end()) {
                    edges.erase(shared);
                } else {
                    edges.push_back(edge);
                }
            }
            return true;
        });
        for (const auto& edge : edges) {
            // Keeping the edge's direction gives the new triangle the same winding, which the
            // cancelling above depends on.
            triangles.push_back(
                {{edge[0], edge[1], index}, circumcircle(all[size_t(edge[0])], all[size_t(edge[1])], point)});
        }
    }

    std::vector<Triangle> result;
    for (const Working& triangle : triangles) {
        // Indices from first upward belong to the enclosing triangle, so a triangle touching one
        // is dropped.
        if (std::ranges::all_of(triangle.corners, [&](int corner) { return corner < first; })) {
            result.push_back(triangle.corners);
        }
    }
    return result;
}

QImage warp(const QImage& source, const std::vector<QPointF>& from, const std::vector<QPointF>& to,
            const std::vector<Triangle>& triangles, QSize size)
{
    const QImage pixels = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage output(size, QImage::Format_ARGB32_Premultiplied);
    output.fill(Qt::transparent);
    if (pixels.isNull()) {
        return output;
    }
    for (const Triangle& triangle : triangles) {
        const std::array<QPointF, 3> target{to[size_t(triangle[0])], to[size_t(triangle[1])], to[size_t(triangle[2])]};
        const auto map =
            mapping(target, {from[size_t(triangle[0])], from[size_t(triangle[1])], from[size_t(triangle[2])]});
        if (!map) {
            continue;
        }
        const double area = (target[1].x() - target[0].x()) * (target[2].y() - target[0].y()) -
                            (target[2].x() - target[0].x()) * (target[1].y() - target[0].y());
        // Pixel centres on an edge belong to both neighbours; a small tolerance closes hairline gaps.
        const double tolerance = -1e-3 * std::abs(area);
        // Divided by the area, this is the pixel's barycentric weight for the opposite corner. The
        // sign is turned so that inside is positive for either winding. The tolerance thus admits
        // weights down to -0.001, a tenth of a pixel in a triangle 100 pixels high.
        const auto edge = [&](QPointF a, QPointF b, double x, double y) {
            const double value = (b.x() - a.x()) * (y - a.y()) - (b.y() - a.y()) * (x - a.x());
            return area > 0 ? value : -value;
        };
        // The box is clipped to the output, so a triangle wholly outside gives an empty loop.
        const int top = std::max(0, int(std::floor(std::min({target[0].y(), target[1].y(), target[2].y()}))));
        const int bottom =
            std::min(size.height() - 1, int(std::ceil(std::max({target[0].y(), target[1].y(), target[2].y()}))));
        const int left = std::max(0, int(std::floor(std::min({target[0].x(), target[1].x(), target[2].x()}))));
        const int right =
            std::min(size.width() - 1, int(std::ceil(std::max({target[0].x(), target[1].x(), target[2].x()}))));
        for (int y = top; y <= bottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(output.scanLine(y));
            const double cy = y + 0.5;
            for (int x = left; x <= right; ++x) {
                const double cx = x + 0.5;
                if (edge(target[0], target[1], cx, cy) < tolerance || edge(target[1], target[2], cx, cy) < tolerance ||
                    edge(target[2], target[0], cx, cy) < tolerance) {
                    continue;
                }
                // The mesh measures from pixel corners but the sampler from pixel centres, hence
                // the half pixel taken off. Under an identity map, pixel 10 has its centre at
                // 10.5, samples at exactly 10 and is copied unblurred. On a shared edge the later
                // triangle overwrites the earlier one.
                row[x] = bilinear(pixels, map->a * cx + map->b * cy + map->c - 0.5,
                                  map->d * cx + map->e * cy + map->f - 0.5);
            }
        }
    }
    return output;
}

} // namespace FaceWarp
