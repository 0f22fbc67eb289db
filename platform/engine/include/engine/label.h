// Layout labels as the report sees them at run time (visibility, alignment, font, binding), and
// the named report functions that label expressions call.
#pragma once

#include <functional>
#include <string>

#include "engine/params.h"
#include "runtime/core.h"

namespace korm {

enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u };
using TFontStyles = unsigned;  // a set of TFontStyle bits; {} is the empty set

struct TnpqFont {
    double Size = 8;
    TFontStyles Style = 0;
};

// A layout label. Its state is mutable for the rest of the run; every printed section
// records the state of its labels at print time.
class TnpqLabel {
public:
    const std::string& Name() const { return name_; }
    bool Visible = true;
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    TnpqFont Font;
    std::string Caption;                              // the fixed text of a caption label (RepObjCaption sets it)
    double Left = 0, Top = 0, Width = 0, Height = 0;  // Top is relative to the section

    // Characters per line at the label's width and font size (monospace advance 0.6 em).
    int CharsPerLine() const;

    // Binding of the label, set up by the engine when the layout is loaded.
    std::string name_;
    int source_ = 0;  // 0 caption, 1 variable, 2 field
    TnpqParamItem* variable_ = nullptr;
    std::string field_;
    std::string format_;
    int fieldIndex_ = -1;
    const void* fieldOwner_ = nullptr;
};

using TReportFunction = std::function<rtl::Variant(void* context, const rtl::VariantArray& args)>;

// Registers a named report function for every report; returns its index. Re-registering a name
// replaces the function and keeps the index. "fisVMontarHist" is registered by the engine.
int RegisterReportFunction(const std::string& name, TReportFunction fn);

class TnpqSchema {
public:
    TnpqSchema& RepVar() { return *this; }
    int FindFunction(const std::string& name) const;  // -1 when unknown (case-insensitive)
    // An index that names no function raises rtl::Exception.
    rtl::Variant CallFunction(int index, void* context, const rtl::VariantArray& args) const;
};

}  // namespace korm
