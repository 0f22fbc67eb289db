#include "commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// A report name is a plain file name: no folders, no dots in front, short enough that
// NAME.toml is a file name the system takes.
void CheckName(const std::string& name) {
    bool ok = !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
              name.size() + std::strlen(".toml") <= NAME_MAX;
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

// A file the output must never be written over, and what it is for the message.
struct Protected {
    std::string path;
    const char* what;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The files a run reads or that make up the program: the company database (a SQLite file) and
// the journal files SQLite keeps beside it, the parameter file, the plug-ins and the layouts.
std::vector<Protected> ProtectedFiles(const TFolders& folders, const TRunRequest& request) {
    std::vector<Protected> out;
    struct stat st {};
    const bool uri = request.db.rfind("postgresql://", 0) == 0 || request.db.rfind("postgres://", 0) == 0;
    if (!uri && ::stat(request.db.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        out.push_back({request.db, "o banco de dados"});
        for (const char* suffix : {"-wal", "-journal", "-shm"})
            out.push_back({request.db + suffix, "o banco de dados"});
    }
    if (!request.paramsFile.empty()) out.push_back({request.paramsFile, "o arquivo de parâmetros"});
    std::error_code ec;
    for (const auto& [folder, what] :
         {std::pair{folders.plugins, "um plug-in"}, {folders.layouts, "uma definição de relatório"}})
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            out.push_back({it->path().string(), what});
    return out;
}

// Refuses, before anything is written, an output that is one of the ProtectedFiles: the same
// file (device and inode, after following links) for -o or for standard output (">> emp.db"),
// or, for an -o target that does not exist yet, the name of a SQLite journal file of the
// database (written there, SQLite would take the report for its journal).
void RefuseProtectedOutput(const TFolders& folders, const TRunRequest& request) {
    const std::vector<Protected> files = ProtectedFiles(folders, request);
    struct stat out {};
    const bool toStdout = request.output.empty();
    const bool exists = toStdout ? ::fstat(STDOUT_FILENO, &out) == 0 : ::stat(request.output.c_str(), &out) == 0;
    const std::string shown = toStdout ? "a saída padrão" : "a saída " + rtl::MessageText(request.output);
    if (exists) {
        for (const Protected& f : files) {
            struct stat st {};
            if (::stat(f.path.c_str(), &st) == 0 && SameFile(st, out))
                throw TUsageError(shown + " é " + f.what + ": " + rtl::MessageText(f.path));
        }
        return;
    }
    if (toStdout) return;
    // A link to a file that does not exist yet is written through: follow it by hand.
    fs::path where = request.output;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(where, ec)); ++hops) {
        const fs::path to = fs::read_symlink(where, ec);
        if (ec) return;
        where = to.is_absolute() ? to : where.parent_path() / to;
    }
    const fs::path target = fs::weakly_canonical(where, ec);
    if (ec) return;
    for (const Protected& f : files) {
        const fs::path p = fs::weakly_canonical(f.path, ec);
        if (!ec && p == target) throw TUsageError(shown + " é " + f.what + ": " + rtl::MessageText(f.path));
    }
}

}  // namespace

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
    RefuseProtectedOutput(folders, request);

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
    {
        // One run, one snapshot: every query of the run, the suite's modules included (they use
        // the default connection), reads the database as it stood when the run began.
        std::shared_ptr<korm::TConnection> connection = korm::OpenConnection(request.db);
        connection->BeginSnapshot();
        korm::SetDefaultConnection(std::move(connection));
    }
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
