// Internal to the suite: a dataset of a SELECT owned by a holder on the stack, freed when the
// holder goes, also when an exception passes.
#pragma once

#include <string>

#include "dataaccess/sql.h"

namespace vael::suite::detail {

// The holder alone: the caller runs the SELECT with the options it needs and stores the dataset.
struct TDataSetSQL {
    korm::TnClientDataSet* ds = nullptr;
    TDataSetSQL() = default;
    explicit TDataSetSQL(korm::TnClientDataSet* d) : ds(d) {}
    TDataSetSQL(const TDataSetSQL&) = delete;
    TDataSetSQL& operator=(const TDataSetSQL&) = delete;
    ~TDataSetSQL() { korm::DestruirSQL(ds); }
};

// A bound SELECT run on the connection with the plain options.
struct TConsulta : TDataSetSQL {
    TConsulta(const std::string& sql, const rtl::VariantArray& v, korm::TConnection* c)
        : TDataSetSQL(korm::ExecutarSQL(sql, v, false, false, 0, "", c)) {}
    korm::TnClientDataSet* operator->() const { return ds; }
};

}  // namespace vael::suite::detail
