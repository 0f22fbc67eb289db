// Field maps: a report's field members bound by name to the fields of a dataset.
#pragma once

#include <string>

#include "dataset/dataset.h"

namespace korm {

// Field maps: a class lists its field members by name; MapearFields binds each to the dataset
// field of that name (ignoring case; a missing field raises EDatabaseError naming it).
class TFieldBinder {
public:
    explicit TFieldBinder(TnClientDataSet& ds) : ds_(ds) {}
    void Campo(const std::string& name, TField*& member) { member = &ds_.FieldByName(name); }

private:
    TnClientDataSet& ds_;
};

class TnFieldMap {
public:
    virtual ~TnFieldMap() = default;
    virtual void DeclararCampos(TFieldBinder& b) = 0;
};

struct FieldMapper {
    static void MapearFields(TnFieldMap& map, TnClientDataSet& ds) {
        TFieldBinder b(ds);
        map.DeclararCampos(b);
    }
};

}  // namespace korm
