// Small builders shared by the dataset tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "runtime/datetime.h"

namespace korm::test {

using V = rtl::Variant;
using FT = TFieldType;

inline std::unique_ptr<TnClientDataSet> Make(const std::vector<TFieldDef>& defs,
                                             const std::vector<std::vector<V>>& rows) {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->LoadBegin(defs);
    for (const auto& r : rows) ds->LoadRow(r.data());
    ds->LoadEnd();
    return ds;
}

// Integer values of one field over the visible rows, from the first row to the end.
inline std::vector<int> Walk(TnClientDataSet& ds, const std::string& field) {
    std::vector<int> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(field).AsInteger());
    return out;
}

inline V Date(int y, int m, int d) { return V(rtl::EncodeDate(y, m, d)); }

}  // namespace korm::test
