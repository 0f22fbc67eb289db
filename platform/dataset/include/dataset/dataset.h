// In-memory client dataset: typed columns held per field, cursors with an optional index,
// range, filter and master link, clones sharing one row store, and bulk loading for the
// data-access layer. Nothing here ever reaches a database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/core.h"

namespace korm {

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftFMTBcd,
    ftDate,
    ftDateTime
};

// Readable name of a field type ("ftInteger", ...), for messages and tests.
const char* FieldTypeName(TFieldType t);

struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;  // characters for ftString; 0 = unlimited
};

class TFieldDefs {
public:
    void Add(const std::string& name, TFieldType type, int size = 0);
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    const TFieldDef& operator[](int i) const { return defs_.at(static_cast<std::size_t>(i)); }
    const std::vector<TFieldDef>& Items() const { return defs_; }
    void Assign(const TFieldDefs& other) { defs_ = other.defs_; }
    void Assign(const std::vector<TFieldDef>& defs) { defs_ = defs; }
    // Position of a definition by name (ignoring case), -1 when absent.
    int IndexOf(const std::string& name) const;

private:
    std::vector<TFieldDef> defs_;
};

// Where a dataset's rows came from, so the data-access layer can run the query again.
struct TSqlSource {
    std::string sql;
    std::shared_ptr<void> connection;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Options of Locate.
enum TLocateOption : unsigned { loNone = 0, loCaseInsensitive = 1, loPartialKey = 2 };

class TnClientDataSet;

// One column seen through one cursor. Reads on an empty dataset, an empty range or a cursor
// with no current row give null (0, "", date 0, false); they never fail.
class TField {
public:
    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    TnClientDataSet& DataSet() const { return *ds_; }

    bool IsNull() const;
    std::string AsString() const;  // date "dd/mm/yyyy", float "1234,5", Boolean "True"/"False", null ""
    // The text AsString gives, without a copy when the value is held as text: a view of the
    // stored cell, otherwise of a buffer this field object keeps for it. Valid until the next
    // read through this field object or the next change to the dataset (moving its cursor,
    // editing, loading); copy it to keep it longer. For the per-record loops of reports, which
    // hand the text straight to a report variable.
    std::string_view AsStringView() const;
    int AsInteger() const;  // float 1101.0 -> 1101; text parsed strictly
    std::int64_t AsLargeInt() const;
    double AsFloat() const;  // text parsed ("1234,5" or "1234.5")
    double AsCurrency() const { return AsFloat(); }
    rtl::TDateTime AsDateTime() const;
    bool AsBoolean() const;
    rtl::Variant AsVariant() const;  // Null, Boolean, Integer, Float, String or DateTime
    std::string DisplayText() const { return AsString(); }

    // Writers; the dataset must be in Edit or Insert state (EDatabaseError otherwise).
    void SetAsString(const std::string& v);
    void SetAsInteger(std::int64_t v);
    void SetAsLargeInt(std::int64_t v) { SetAsInteger(v); }
    void SetAsFloat(double v);
    void SetAsCurrency(double v) { SetAsFloat(v); }
    void SetAsDateTime(rtl::TDateTime v);
    void SetAsBoolean(bool v);
    void SetAsVariant(const rtl::Variant& v);
    void Clear();

private:
    friend class TnClientDataSet;
    TField(TnClientDataSet* ds, int index, const TFieldDef& def)
        : ds_(ds), index_(index), name_(def.Name), type_(def.DataType), size_(def.Size) {}

    TnClientDataSet* ds_;
    int index_;  // -1 once the dataset's fields were redefined: reads give null
    std::string name_;
    TFieldType type_;
    int size_;
    mutable std::string viewText_;  // AsStringView's text of a value not held as text
};

// A cursor over a row store. Clones share the store (a row deleted through one cursor is
// gone for all) but each has its own position, index, range, filter and master link.
class TnClientDataSet {
public:
    TnClientDataSet();
    ~TnClientDataSet();
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    // Component name (data modules find their result datasets by it).
    const std::string& Name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }

    // --- structure -----------------------------------------------------------------------
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    void CreateDataSet();  // new empty row store from FieldDefs(); keeps the index names
    void Open();           // CreateDataSet when not active, else nothing
    void Close();          // drops the rows; FieldDefs stay
    bool Active() const;
    TDataSetState State() const { return state_; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int i);
    // Names are compared ignoring case, in place: a lookup allocates nothing (an ASCII name,
    // as every column name is, never goes through a case-mapped copy).
    TField& FieldByName(std::string_view name);   // EDatabaseError when absent
    TField* FindField(std::string_view name);     // nullptr when absent
    int FieldIndex(std::string_view name) const;  // -1 when absent

    // --- navigation ----------------------------------------------------------------------
    void First();
    void Next();   // on the last row: Eof becomes true and the cursor stays on that row
    void Prior();  // on the first row: Bof becomes true and the cursor stays on that row
    void Last();
    bool Eof();
    bool Bof();
    bool IsEmpty();
    int RecordCount();  // rows visible through filter, range and master link
    int RecNo();        // 1-based position in the visible order; 0 when empty

    // --- editing (in memory only) -----------------------------------------------------------
    void Append();
    void Insert() { Append(); }
    void Edit();
    void Post();
    void Cancel();
    void Delete();        // cursor to the following row, else the new last row
    void EmptyDataSet();  // deletes every row of the store (seen by all clones)

    // --- index, keys, ranges ---------------------------------------------------------------
    const std::string& IndexFieldNames() const { return indexNames_; }
    void SetIndexFieldNames(const std::string& names);
    bool FindKey(const rtl::VariantArray& key);
    // Key fields that FindKey and SetRange use while no index is set (";"-joined, ignoring
    // case); empty means the fields in their order. The data-access layer sets them to the
    // columns of a query's ORDER BY, so a result is searched on the key it was sorted by.
    // Defining the fields anew (LoadBegin, CreateDataSet) clears them; a refresh keeps them.
    const std::string& DefaultKeyFields() const { return defaultKeyNames_; }
    void SetDefaultKeyFields(const std::string& names);
    void SetRange(const rtl::VariantArray& start, const rtl::VariantArray& end);
    void CancelRange();
    bool RangeActive() const { return rangeActive_; }

    // --- filter ----------------------------------------------------------------------------
    const std::string& Filter() const { return filterText_; }
    void SetFilter(const std::string& text);  // syntax errors raise EDatabaseError
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);

    // fields: ";"-joined names; values one per name.
    bool Locate(const std::string& fields, const rtl::VariantArray& values, unsigned options = loNone);

    // --- clones and links ------------------------------------------------------------------
    std::unique_ptr<TnClientDataSet> Clone();
    // The detail shows only rows whose detailFields equal the master's masterFields on the
    // master's current row (detailFields empty = the same names). nullptr removes the link.
    void SetMasterSource(TnClientDataSet* master, const std::string& masterFields,
                         const std::string& detailFields = "");
    TnClientDataSet* MasterSource() const { return master_; }

    // --- bulk loading (data-access layer) --------------------------------------------------
    void LoadBegin(const std::vector<TFieldDef>& defs);  // define fields, new empty store
    void LoadReset();                                    // new empty store; drops the filter,
                                                         // keeps fields, positions and index
    // The same with new field types (a computed column that now needs a wider type); the names
    // and their order must be the current ones, and the field objects stay valid.
    void LoadReset(const std::vector<TFieldDef>& defs);
    void LoadRow(const rtl::Variant* values);  // one value per field, field order
    // The same cell by cell, for a backend that reads typed cells: LoadAddRow appends a row
    // whose values are all null, then each call sets one field of that row. LoadValue converts
    // like LoadRow; LoadInt, LoadFloat, LoadDate and LoadText store the value as it is when the
    // field holds that kind (an integer, boolean excluded; a float; a date; a text without a
    // size limit) and otherwise convert it like LoadValue.
    void LoadAddRow();
    void LoadValue(int field, const rtl::Variant& value);
    void LoadInt(int field, std::int64_t value);
    void LoadFloat(int field, double value);
    void LoadDate(int field, rtl::TDateTime value);
    void LoadText(int field, std::string_view value);
    // Gives a field of the rows being loaded another type whose values are held alike (an
    // integer found to need 64 bits becomes a large integer); the values stay as they are.
    // Any other change raises EDatabaseError.
    void LoadRetype(int field, TFieldType type);
    void LoadEnd();  // builds the index, goes to row 1
    TSqlSource& SqlSource() { return sqlSource_; }

    // One helper object of type T per dataset, made on first request, freed with the dataset.
    template <class T>
    T& ObterMapeamento() {
        auto& slot = attachments_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

private:
    friend class TField;
    struct Impl;  // cursor state and the row store (dataset.cpp)

    std::unique_ptr<Impl> d_;
    std::string name_;
    TFieldDefs fieldDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::string indexNames_;
    std::string defaultKeyNames_;
    std::string filterText_;
    bool filtered_ = false;
    bool rangeActive_ = false;
    TDataSetState state_ = TDataSetState::dsInactive;
    TnClientDataSet* master_ = nullptr;
    TSqlSource sqlSource_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> attachments_;
};

}  // namespace korm
