#include "soc/SocAssignment.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "distances/Distances.h"
#include "soc/SocMatcher.h"

SocAssignment AssignVectors(const Prototypes& prototypes, const Table& vectors, int dim) {
    const std::size_t rows = static_cast<std::size_t>(std::max(vectors.rows, 0)) + 1;
    SocAssignment assigned;
    assigned.prototypeOf.assign(rows, 0);
    assigned.distance.assign(rows, 0.0);
    assigned.members.assign(static_cast<std::size_t>(std::max(prototypes.k, 0)) + 1, 0);
    MatchEveryItem(prototypes, vectors, vectors.rows, dim, [&](int i, int p, float) {
        const auto at = static_cast<std::size_t>(i);
        assigned.prototypeOf[at] = p;
        // The distance distances.dat measures between vectors, from the training's size.
        assigned.distance[at] = VectorDistance(vectors.Row(i), prototypes.Vector(p), dim, vectors.distanceUnit) / vectors.scale;
    });
    for (std::size_t i = 1; i < rows; ++i)
        if (const int p = assigned.prototypeOf[i]; p > 0) ++assigned.members[static_cast<std::size_t>(p)];
    return assigned;
}

namespace {

// Whether the two hold the same bits: a value that is not a number equals
// itself here.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// FNV-1a over the 64-bit words of the bytes (the last word filled with
// zeros), on from h.
std::uint64_t HashBits(const void* data, std::size_t bytes, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t at = 0; at < bytes; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + at, std::min<std::size_t>(8, bytes - at));
        h = (h ^ word) * 0x100000001b3ull;
    }
    return h;
}

}  // namespace

KeptSocAssignment::Vectors KeptSocAssignment::Seen(const Table& vectors) {
    std::uint64_t h = HashBits(vectors.values.data(), vectors.values.size() * sizeof(float), 0xcbf29ce484222325ull);
    h = HashBits(vectors.missing.data(), vectors.missing.size() * sizeof(int), h);
    return {vectors.rows, vectors.width, std::bit_cast<std::uint32_t>(vectors.scale),
            std::bit_cast<std::uint32_t>(vectors.distanceUnit), h};
}

bool KeptSocAssignment::MadeOf(const Prototypes& prototypes, const Table& vectors, int dim) const {
    return made_ && dim == dim_ && prototypes.k == prototypes_.k && prototypes.width == prototypes_.width &&
           SameBits(prototypes.values, prototypes_.values) && SameBits(prototypes.weights, prototypes_.weights) &&
           Seen(vectors) == vectors_;
}

const SocAssignment& KeptSocAssignment::Of(const Prototypes& prototypes, const Table& vectors, int dim) {
    if (MadeOf(prototypes, vectors, dim)) return assignment_;
    assignment_ = AssignVectors(prototypes, vectors, dim);
    made_ = true;
    dim_ = dim;
    prototypes_ = prototypes;
    vectors_ = Seen(vectors);
    return assignment_;
}
