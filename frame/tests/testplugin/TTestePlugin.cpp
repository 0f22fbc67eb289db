// A report class for exercising the frame and the engine through a real plug-in boundary.
// What it does is chosen by report variables that the test sets before calling Imprimir:
//   tAcao      ""                 print the query rows (section 3) and tSecoes lines (section 2)
//              "erro"             raise rtl::Exception with the text of tMensagem
//              "erro-criacao"     raise from the constructor
//              "interromper"      raise SIGINT once while showing progress, then obey the answer
//              "abortar"          raise SIGINT twice while showing progress
//              "ignorar"          raise SIGINT once while showing progress, then print every row anyway
//              "sinal"            raise the signal numbered tMensagem while printing the second row
//              "listas"           print the report object's recorded stripe lists as one line
//              "memoria"          raise std::bad_alloc, as an allocation that finds no memory
//              "pausa"            count HOST_ESTAB's rows, stop itself (SIGSTOP), count again
//                                 once continued, and print "Contagens N / M"
//   tSecoes    how many times section 2 prints (its label shows tLinha = "Linha i")
//   tGanchos   "1": install both section hooks and leave them installed
//   tErroLiberar  when not empty, BeforeDestruction raises rtl::Exception with this text
// It keeps a count of its live instances in the variable tVivas and a trail of its life in
// tEventos ("criar;imprimir;antes-destruir;destruir;").
#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataset/dataset.h"
#include "frame/nrwBaseDllReg.h"
#include "runtime/containers.h"
#include "runtime/convert.h"

namespace {

int liveInstances = 0;

void Trail(korm::TnrwReport* r, const std::string& event) {
    auto& p = r->GetParams();
    p.SetValues("tEventos", (p.Find("tEventos") ? p.GetValues("tEventos") : std::string()) + event + ";");
}

std::string Var(korm::TnrwReport* r, const char* name) {
    const korm::TnpqParamItem* item = r->GetParams().Find(name);
    return item ? item->GetAsString() : std::string();
}

// Counts live instances; a member so that it works with the inherited constructor.
struct LiveCount {
    korm::TnrwReport* report;
    explicit LiveCount(korm::TnrwReport* r) : report(r) {
        if (Var(r, "tAcao") == "erro-criacao") throw rtl::Exception("Falha ao criar o relatório de teste.");
        ++liveInstances;
        r->GetParams().SetValues("tVivas", std::to_string(liveInstances));
        Trail(r, "criar");
    }
    ~LiveCount() {
        --liveInstances;
        report->GetParams().SetValues("tVivas", std::to_string(liveInstances));
        Trail(report, "destruir");
    }
};

}  // namespace

class TTestePlugin : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TTestePlugin)

    std::string Versao() override { return "[versao: 1.2.3.4]"; }

    void DoParamChange(void* sender, korm::TnpqParamItem* item) override { korm::DoParamChangeLivro(Report, item); }

    std::vector<int> CriarListaSectionsParaZebrar() override { return {2, 3}; }
    std::vector<int> CriarListaSectionsTrocaCor() override { return {3}; }

    void BeforeDestruction() override {
        Trail(Report, "antes-destruir");
        const std::string erro = RepParamDef("tErroLiberar", "");
        if (!erro.empty()) throw rtl::Exception(erro);
    }

    void ImprimirInterno() override {
        Trail(Report, "imprimir");
        const std::string acao = RepParamDef("tAcao", "");
        if (RepParamDef("tGanchos", "0") == "1") {
            Report->OnBeforeSection = [this](void*, int) { ++before_; };
            Report->OnAfterSection = [this](void*, int) { ++after_; };
        }
        if (acao == "erro") throw rtl::Exception(RepParamDef("tMensagem", "erro de teste"));
        if (acao == "memoria") throw std::bad_alloc();
        if (acao == "pausa") {
            auto count = [] {
                return korm::DefaultConnection()
                    ->Query("select count(*) as N from HOST_ESTAB")
                    ->FieldByName("N")
                    .AsInteger();
            };
            const int before = count();
            std::raise(SIGSTOP);  // the test writes meanwhile, then continues the program
            const int after = count();
            RepParam("tLinha", "Contagens " + std::to_string(before) + " / " + std::to_string(after));
            RepPrintSection(2);
            return;
        }
        if (acao == "listas") {
            auto join = [](const std::vector<int>& v) {
                std::string s;
                for (int n : v) s += (s.empty() ? "" : ",") + std::to_string(n);
                return s;
            };
            RepParam("tLinha",
                     "Listas " + join(Report->StripeSections()) + " / " + join(Report->ColourChangeSections()));
            RepPrintSection(2);
            return;
        }

        if (Query != nullptr) {
            const int total = Query->RecordCount();
            int n = 0;
            for (Query->First(); !Query->Eof(); Query->Next()) {
                ++n;
                if ((acao == "interromper" || acao == "ignorar") && n == 2) std::raise(SIGINT);
                if (acao == "sinal" && n == 2) std::raise(rtl::StrToInt(RepParamDef("tMensagem", "15")));
                if (acao == "abortar" && n == 2) {
                    std::raise(SIGINT);
                    std::raise(SIGINT);
                }
                if (Report->CSLShowProgress(n, total) && acao != "ignorar") {
                    RepParam("tLinha", std::string("Interrompido na linha ") + std::to_string(n));
                    RepPrintSection(2);
                    return;
                }
                RepPrintSection(3);
            }
        }
        const int lines = rtl::StrToIntDef(RepParamDef("tSecoes", "0"), 0);
        for (int i = 1; i <= lines; ++i) {
            RepParam("tLinha", "Linha " + std::to_string(i));
            RepPrintSection(2);
        }
    }

private:
    LiveCount live_{Report};
    int before_ = 0, after_ = 0;
};

VAEL_REGISTER_REPORT(TTestePlugin)
