#include "commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "dataaccess/connection.h"
#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "output.h"
#include "plugin.h"
#include "progress.h"
#include "render/pdf.h"
#include "render/text.h"
#include "runtime/core.h"
#include "runtime/strings.h"

namespace vael::host {

namespace fs = std::filesystem;

namespace {

std::string LayoutPath(const TFolders& f, const std::string& name) {
    return (fs::path(f.layouts) / (name + ".toml")).string();
}
std::string PluginPath(const TFolders& f, const std::string& name) {
    return (fs::path(f.plugins) / (name + ".so")).string();
}

// A report name is a plain file name: no folders, no dots in front.
void CheckName(const std::string& name) {
    bool ok = !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
    if (!ok) throw TUsageError("nome de relatório inválido: " + rtl::MessageText(name));
}

// The version text of a registered class, from an instance made with the report object.
std::string VersionOf(korm::TnrwBaseDllClass cls, korm::TnrwReport* report) {
    if (!cls) return "";
    return korm::WithReportInstance(cls->create(report), [](korm::TnrwBaseDll* i) { return i->Versao(); });
}

// The report object, whose class places it in the low 2 GiB of memory (Imprimir takes its
// address as a 32-bit integer). When no room is left there, say so rather than "bad_alloc".
std::unique_ptr<korm::TnrwReport> NewReport(std::shared_ptr<const korm::TReportDefinition> def) {
    try {
        return std::make_unique<korm::TnrwReport>(std::move(def));
    } catch (const std::bad_alloc&) {
        throw rtl::Exception("Não há memória livre nos 2 GiB baixos para o objeto de relatório.");
    }
}

// Closes the default connection however the run ends.
struct ConnectionScope {
    ~ConnectionScope() { korm::SetDefaultConnection(nullptr); }
};

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Parameter files hold a few lines; anything this big is a mistake.
constexpr long long kMaxParamsFileBytes = 1024 * 1024;

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

std::pair<std::string, std::string> SplitParam(const std::string& text) {
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw TUsageError("parâmetro sem NOME=VALOR: " + rtl::MessageText(text));
    return {text.substr(0, eq), text.substr(eq + 1)};
}

std::vector<std::pair<std::string, std::string>> ReadParamsFile(const std::string& path) {
    // Only a regular file of a sane size: a folder, a device or a pipe is no parameter file, and
    // /dev/zero must not be read for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) throw TUsageError("arquivo de parâmetros não encontrado: " + path);
        throw TUsageError("arquivo de parâmetros ilegível: " + path + ": " + std::strerror(errno));
    }
    const FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw TUsageError("o arquivo de parâmetros não é um arquivo comum: " + path);
    if (st.st_size > kMaxParamsFileBytes)
        throw TUsageError("arquivo de parâmetros grande demais (mais de " + std::to_string(kMaxParamsFileBytes / 1024) +
                          " KiB): " + path);
    std::string content;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw TUsageError("arquivo de parâmetros ilegível: " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        content.append(buf, static_cast<std::size_t>(n));
        if (content.size() > static_cast<std::size_t>(kMaxParamsFileBytes))
            throw TUsageError("arquivo de parâmetros grande demais (mais de " +
                              std::to_string(kMaxParamsFileBytes / 1024) + " KiB): " + path);
    }

    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(content);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = Trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) throw TUsageError(path + ":" + std::to_string(number) + ": linha sem NOME=VALOR");
        std::string name = Trimmed(line.substr(0, eq));
        if (name.empty()) throw TUsageError(path + ":" + std::to_string(number) + ": nome de parâmetro vazio");
        out.emplace_back(name, line.substr(eq + 1));
    }
    return out;
}

int ListReports(const TFolders& folders, std::ostream& out, std::ostream& err) {
    if (!fs::is_directory(folders.plugins))
        throw rtl::Exception("Pasta de plug-ins não encontrada: " + folders.plugins);
    int status = 0;
    for (const std::string& path : FindPlugins(folders.plugins)) {
        const std::string name = fs::path(path).stem().string();
        try {
            TPlugin plugin = LoadPlugin(path);
            korm::TnrwBaseDllClass cls = plugin.ClassDll();
            std::shared_ptr<const korm::TReportDefinition> def;
            if (fs::exists(LayoutPath(folders, name))) def = korm::LoadReportDefinition(LayoutPath(folders, name));
            auto report = NewReport(def);
            out << name << '\t' << (cls ? cls->name : "-") << '\t' << VersionOf(cls, report.get()) << '\t'
                << (def ? def->title : std::string()) << '\n';
        } catch (const std::exception& e) {
            err << name << ": " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}

void DescribeReport(const TFolders& folders, const std::string& name, std::ostream& out) {
    CheckName(name);
    const std::string layout = LayoutPath(folders, name);
    if (!fs::exists(layout)) throw TUsageError("relatório desconhecido: " + rtl::MessageText(name));
    auto def = korm::LoadReportDefinition(layout);
    out << name << ": " << def->title << '\n';
    const std::string pluginPath = PluginPath(folders, name);
    if (fs::exists(pluginPath)) {
        TPlugin plugin = LoadPlugin(pluginPath);
        korm::TnrwBaseDllClass cls = plugin.ClassDll();
        auto report = NewReport(def);
        out << "classe: " << (cls ? cls->name : "-") << "  " << VersionOf(cls, report.get()) << '\n';
    }
    out << "página: " << def->pageWidth << " x " << def->pageHeight << " pt" << (def->landscape ? " (paisagem)" : "")
        << '\n';
    out << "parâmetros:\n";
    for (const auto& p : def->params) {
        out << "  " << p.name << '\t' << p.caption << '\t' << korm::ParamTypeName(p.type) << '\t'
            << (p.defaultText.empty() ? "\"\"" : p.defaultText);
        if (p.required) out << "\tobrigatório";
        if (!p.enabled) out << "\tdesabilitado";
        out << '\n';
    }
    out << "seções:\n";
    for (const auto& s : def->sections) {
        out << "  " << s.number << '\t' << s.height << " pt";
        if (s.number == def->headerSection) out << "\tcabeçalho de página";
        out << '\t';
        for (std::size_t i = 0; i < s.labels.size(); ++i) {
            const auto& l = s.labels[i];
            out << (i ? ", " : "") << (l.name.empty() ? "\"" + l.caption + "\"" : l.name);
        }
        out << '\n';
    }
}

TRunOutcome RunReport(const TFolders& folders, const TRunRequest& request) {
    CheckName(request.name);
    const std::string layout = LayoutPath(folders, request.name);
    const std::string pluginPath = PluginPath(folders, request.name);
    if (!fs::exists(layout) && !fs::exists(pluginPath))
        throw TUsageError("relatório desconhecido: " + rtl::MessageText(request.name));
    if (!fs::exists(pluginPath)) throw TUsageError("plug-in não encontrado: " + pluginPath);
    if (!fs::exists(layout)) throw TUsageError("definição não encontrada: " + layout);

    auto def = korm::LoadReportDefinition(layout);
    // The report object lives in low memory (its class allocates it there), so its address
    // fits the 32-bit argument of Imprimir.
    auto report = NewReport(def);
    korm::TnpqPowerParam& params = report->GetParams();
    for (const auto& [name, value] : request.params) {
        const korm::TnpqParamItem* item = params.Find(name);
        if (!item || item->IsVariable()) throw TUsageError("parâmetro desconhecido: " + rtl::MessageText(name));
    }

    TPlugin plugin = LoadPlugin(pluginPath);

    // The dialog: each given value goes into its field and the report class's change event
    // runs, on an instance made through ClassDll, so that fields get enabled, required or
    // cleared the way the report wants. The same instance announces the report's stripe
    // lists, which the report object records (they paint nothing by themselves).
    {
        auto enter = [&](korm::TnrwBaseDll* dialog) {
            for (const auto& [name, value] : request.params) {
                korm::TnpqParamItem* item = params.Find(name);
                item->SetAsString(value);
                if (dialog) dialog->DoParamChange(&params, item);
            }
            if (dialog)
                report->SetStripeLists(dialog->CriarListaSectionsParaZebrar(), dialog->CriarListaSectionsTrocaCor());
        };
        korm::TnrwBaseDllClass cls = plugin.ClassDll();
        if (cls)
            korm::WithReportInstance(cls->create(report.get()), enter);
        else
            enter(nullptr);
    }
    params.CheckRequired();

    ConnectionScope connectionScope;
    korm::SetDefaultConnection(korm::OpenConnection(request.db));
    std::unique_ptr<korm::TnClientDataSet> query(def->sql.empty() ? new korm::TnClientDataSet()
                                                                  : korm::RunMainQuery(*def, params));
    report->AdoptQuery(std::move(query));

    // Output: pages are rendered as the engine finishes them, into a file that becomes the
    // output only when everything went well. Text for standard output goes there page by page
    // when it is a regular file, which a failed run cuts back. A pipe or a terminal cannot take
    // back what it was given, so for them (and for any PDF) the pages wait in an unnamed
    // temporary file that is copied out once the run has succeeded: memory stays as flat as
    // with -o, and a failed run prints nothing.
    const bool toStdout = request.output.empty();
    const bool isPdf = request.format == "pdf";
    std::unique_ptr<TStandardOutput> standardOut;
    std::unique_ptr<TOutputFile> file;
    if (!toStdout) {
        file = std::make_unique<TOutputFile>(request.output);
    } else {
        standardOut = std::make_unique<TStandardOutput>();
        if (isPdf || !standardOut->Regular())
            file = TOutputFile::Unnamed(isPdf ? "o arquivo temporário do PDF" : "o arquivo temporário do texto");
    }

    std::unique_ptr<TOutputBuf> fileBuf;
    std::unique_ptr<TStandardOutputBuf> standardBuf;
    std::unique_ptr<std::ostream> fileStream;
    std::unique_ptr<render::TTextRenderer> text;
    std::unique_ptr<render::TPdfRenderer> pdf;
    if (isPdf) {
        const korm::TPageLog& log = report->PageLog();
        pdf = std::make_unique<render::TPdfRenderer>(
            [&](const char* data, std::size_t size) { return file->Write(data, size); }, log.title, log.pageWidth,
            log.pageHeight);
        report->SetPageSink([&](const korm::TPageLog& page) {
            pdf->AddPages(page);
            if (file->Failed()) file->ThrowWriteError();
        });
    } else {
        if (file) {
            fileBuf = std::make_unique<TOutputBuf>(*file);
            fileStream = std::make_unique<std::ostream>(fileBuf.get());
        } else {
            standardBuf = std::make_unique<TStandardOutputBuf>(*standardOut);
            fileStream = std::make_unique<std::ostream>(standardBuf.get());
            standardOut->BeginStreaming();
        }
        text = std::make_unique<render::TTextRenderer>(*fileStream);
        report->SetPageSink([&](const korm::TPageLog& page) {
            text->AddPages(page);
            if (file && file->Failed()) file->ThrowWriteError();
            if (standardBuf) standardBuf->ThrowIfFailed();
        });
    }

    TProgress progress(stderr);
    report->SetProgressCallback([&](int done, int total) { return progress.Show(done, total); });

    const auto address = reinterpret_cast<std::intptr_t>(report.get());
    if (address != static_cast<std::intptr_t>(static_cast<std::int32_t>(address)))
        throw rtl::Exception("O objeto de relatório está fora dos 2 GiB baixos.");
    try {
        plugin.Imprimir(static_cast<std::int32_t>(address));
        report->FinishPrint();
        progress.Clear();
        if (pdf) pdf->Finish();
        if (standardBuf)
            standardBuf->Flush();
        else if (fileStream)
            fileStream->flush();
    } catch (...) {
        // The writer's own reason (a full disk) says more than what the renderer made of it.
        if (file && file->Failed()) file->ThrowWriteError();
        if (standardBuf) {
            standardOut->Discard();
            standardBuf->ThrowIfFailed();
        }
        throw;
    }

    if (toStdout) {
        TStandardOutput& out = *standardOut;
        if (file) out.Copy(*file);
        out.Finish();
    } else {
        file->Commit();
    }
    return TRunOutcome{progress.StoppedEarly(), pdf ? pdf->Pages() : text->Pages()};
}

}  // namespace vael::host
