// Report definitions: the layout of a report (page, main query, user parameters, variables,
// sections and labels) read from a TOML file. The format is described in layouts/README.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/report.h"

namespace korm {

class TConnection;

struct TLabelDef {
    enum class Source { Caption, Variable, Field };
    std::string name;
    Source source = Source::Caption;
    std::string binding;                         // variable or field name
    std::string caption;                         // fixed text (caption labels)
    std::string format;                          // optional number/date pattern for field labels
    double x = 0, y = 0, width = 0, height = 0;  // y relative to the section's top
    int alignment = 0;                           // 0 left, 1 right, 2 centre
    double fontSize = 8;
    bool bold = false, italic = false;
    // The widest texts the label must hold whole (the layout's `fits` templates; none for a
    // caption), checked against the company schema by the layout check, not at run time.
    std::vector<std::string> fits;
    std::string declaredAt;  // "file:line" of the label's table, for messages
};

// One piece of a `fits` template: literal text, or a {placeholder} (a kind such as "money" or a
// "TABLE.COLUMN" of the company schema).
struct TFitsPiece {
    bool placeholder = false;
    std::string text;  // the literal text, or the placeholder's name without braces
    friend bool operator==(const TFitsPiece&, const TFitsPiece&) = default;
};
// Splits a template into its pieces; an unpaired brace or a placeholder that is not a plain name
// (letters, digits, '_' and '.') raises rtl::Exception.
std::vector<TFitsPiece> FitsPieces(const std::string& fits);

struct TSectionDef {
    int number = 0;
    double height = 0;
    std::uint32_t background = 0xFFFFFF;
    // Sections that must follow on the same page (none: empty). When they do not fit together
    // with this one in what is left of the page, this one moves to the next page, so a line is
    // never parted from the lines that complete it (a record and its description).
    std::vector<int> keepWith;
    std::vector<TLabelDef> labels;
};

struct TParamDef {
    std::string name, caption;
    TParamType type = TParamType::ptString;
    std::string defaultText;
    bool required = false, enabled = true;
};

struct TIntervalDef {
    std::string param;       // the interval-text parameter
    std::string column;      // the SQL column it filters
    bool zeroIsAll = false;  // the text "0" (the single code 0) selects every row, as the empty text does
};

// What the standard header shows of the date parameter a layout names in `header_date`.
enum class THeaderDate {
    Date,      // "Posição: dd/mm/yyyy", the date as given
    MonthEnd,  // "Posição: dd/mm/yyyy", the last day of the date's month
    Month,     // "Mês: mm/yyyy"
};

struct TReportDefinition {
    std::string path;  // file the definition came from
    std::string name, title;
    double pageWidth = 595.0, pageHeight = 842.0;  // after orientation
    bool landscape = false;
    double marginTop = 28.0, marginBottom = 28.0, marginLeft = 28.0, marginRight = 28.0;
    int headerSection = 0;  // section printed at every page start (0: none)
    // The main-query field whose value the page header shows as the page's company (empty: none);
    // a page holds the rows of one value only.
    std::string companyField;
    // The date parameter a report without a period stands at (empty: the header shows the
    // period of pDataInicial/pDataFinal), and how the header shows it.
    std::string headerDate;
    THeaderDate headerDateShows = THeaderDate::Date;
    std::string sql;  // main query with :name placeholders
    std::vector<TIntervalDef> intervals;
    std::vector<TParamDef> params;
    std::vector<std::string> variables;
    std::vector<TSectionDef> sections;  // in file order

    const TSectionDef* FindSection(int number) const;
};

// Errors (syntax, unknown section or variable, bad values) raise rtl::Exception with
// "file:line:column: message", naming the file where the offending text is (an included file
// included). Files named by `include` are resolved relative to the layouts folder: the folder of
// `path`, or `layoutsDir`, or else the folder of `sourceName`.
std::shared_ptr<const TReportDefinition> LoadReportDefinition(const std::string& path);
std::shared_ptr<const TReportDefinition> ParseReportDefinition(std::string_view text, const std::string& sourceName);
std::shared_ptr<const TReportDefinition> ParseReportDefinition(std::string_view text, const std::string& sourceName,
                                                               const std::string& layoutsDir);

// Fills a parameter set from a definition's user parameters (values = defaults) and
// declares its report variables.
void DeclareParams(const TReportDefinition& def, TnpqPowerParam& params);

// Runs the definition's main query with its placeholders bound from the parameter set and its
// interval conditions appended (an interval marked zero_is_all whose text is the single code 0
// adds no condition); the caller owns the result (on its first row). conn = nullptr
// uses the default connection.
TnClientDataSet* RunMainQuery(const TReportDefinition& def, const TnpqPowerParam& params, TConnection* conn = nullptr);

}  // namespace korm
