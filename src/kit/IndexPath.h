/*
 * Identifies a row within a section; equality, ordering (section first, then row) and qHash let it
 * key sorted and hashed containers.
 */
#pragma once
#include <QHashFunctions>
#include <QMetaType>

namespace kit {

// A row of a section of a table.
struct IndexPath {
    int section = 0;
    int row = 0;

    // Arguments come row first, but the stored order stays section, then row.
    static IndexPath forRow(int row, int section) { return IndexPath {section, row}; }
    bool isValid() const { return section >= 0 && row >= 0; }

    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

inline size_t qHash(const IndexPath& p, size_t seed = 0)
{
    return qHashMulti(seed, p.section, p.row);
}

} // namespace kit

Q_DECLARE_METATYPE(kit::IndexPath)
