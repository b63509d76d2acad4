/*
 * Builds, describes and mails packages of fiscal documents, and prints the reports that go with
 * them. A sending screen checks the recipients first, then writes the report with ImprimeRelatorio
 * and the archive with GravaZipNaJanela, composes the text with CorpoPacote and hands it all to
 * EnviaPacote. Archives and extracted templates are temporary until their step succeeds, and are
 * removed when it fails. The branch helpers give reports and messages one wording for a branch,
 * whether it comes from SQL or from a lookup.
 */
#include "fiscal/relatorios/pacote.h"

#include <zip.h>

#include <cstdio>
#include <set>

#include "core/dm/udm.h"
#include "core/dm/ustructs.h"
#include "core/dm/udm_sql.h"
#include "core/forms/filiais.h"
#include "core/menu/instancia.h"
#include "finance/comum/telas.h"
#include "fiscal/email/uenvemail.h"
#include "platform/net/smtp.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace {

// A name the package does not hold yet: one already in it gets "-2", "-3", ... before its
// extension, so two documents whose keys end in the same file name both go in. Names compare
// without case, as the accountant's system unpacks them.
std::string NomeLivre(const std::string& nome, std::set<std::string>& usados) {
  const size_t ponto = nome.rfind('.');
  // A leading dot does not start an extension: a second ".xml" becomes ".xml-2", not "-2.xml".
  const bool temExtensao = ponto != std::string::npos && ponto > 0;
  const std::string base = temExtensao ? nome.substr(0, ponto) : nome;
  const std::string extensao = temExtensao ? nome.substr(ponto) : "";
  std::string livre = nome;
  // insert both tests and reserves the name, so the loop ends with livre already recorded. After
  // "a.xml", the name "A.XML" fails on "a.xml" and goes in as "A-2.XML".
  for (int n = 2; !usados.insert(LowerCase(livre)).second; ++n) livre = base + "-" + std::to_string(n) + extensao;
  return livre;
}

// libzip takes a plain function and an untyped state pointer; the state here is the address of the
// caller's std::function, which therefore has to live until zip_close returns.
void Progresso(zip_t*, double feito, void* estado) {
  auto* f = static_cast<const std::function<void(double)>*>(estado);
  if (*f) (*f)(feito);
}

}  // namespace

void GravaZip(const std::string& caminho, const std::vector<TEntradaZip>& entradas,
              const std::function<void(double)>& progresso) {
  const std::string tmp = caminho + ".tmp";
  std::remove(tmp.c_str());
  int erro = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, erro);
    std::string msg = std::string("Não foi possível criar o arquivo ") + caminho + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
    throw Exception(msg);
  }
  // The message is built before zip_discard, because zip_strerror reads the error from the archive
  // that zip_discard frees. The lambda ends by throwing, so the lines after a call to it do not
  // run.
  auto falha = [&](const std::string& onde) {
    std::string msg = "Não foi possível gravar o arquivo " + caminho + " (" + onde + "): " + zip_strerror(z);
    zip_discard(z);
    std::remove(tmp.c_str());
    throw Exception(msg);
  };
  std::set<std::string> usados;
  for (const TEntradaZip& e : entradas) {
    // Entry names come from stored keys: only a plain file name goes in, so whoever unpacks the
    // package never writes outside the folder they chose ("../x.xml", "/etc/x.xml").
    const std::string simples = NomeDeArquivo(e.nome);
    if (simples.empty()) {
      zip_discard(z);
      std::remove(tmp.c_str());
      throw Exception("Nome de arquivo inválido para o pacote " + caminho + ": " + e.nome);
    }
    const std::string nome = NomeLivre(simples, usados);
    // The buffers stay with the caller until zip_close has read them.
    zip_source_t* s = zip_source_buffer(z, e.dados.data(), e.dados.size(), 0);
    if (!s) falha(nome);
    zip_int64_t i = zip_file_add(z, nome.c_str(), s, ZIP_FL_ENC_UTF_8);
    // A successful zip_file_add takes ownership of the source; after a failure it still belongs to
    // this function, which has to free it before giving up the archive.
    if (i < 0) {
      zip_source_free(s);
      falha(nome);
    }
    if (zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 0) < 0) falha(nome);
  }
  // Registered before zip_close because that is where libzip reads the buffers and compresses;
  // zip_file_add only records the entries. The 0.01 spaces the calls at least one percent apart.
  if (progresso) zip_register_progress_callback_with_state(z, 0.01, Progresso, nullptr, const_cast<std::function<void(double)>*>(&progresso));
  // When zip_close fails the archive handle stays valid, so falha can still read its error and
  // discard it.
  if (zip_close(z) < 0) falha("fechamento");
  if (entradas.empty()) {
    // libzip writes no file for an archive without entries: an empty archive is 22 bytes.
    SaveFile(tmp, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  }
  // The final name is touched only here, once the temporary file is complete; an earlier failure
  // leaves a previous package as it was.
  if (std::rename(tmp.c_str(), caminho.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw Exception("Não foi possível gravar o arquivo " + caminho);
  }
}

void CorpoPacote(TStringList& corpo, const std::string& saudacao, const std::string& frase, const TCli& emi,
                 const std::string& periodo) {
  for (const std::string& l :
       {std::string("<br>"), "<br> " + TextoHtml(saudacao), std::string("<br>"), std::string("<br>"),
        "<br>   " + TextoHtml(frase), std::string("<br>"), "<br>   CNPJ: " + TextoHtml(emi.CPFJ), std::string("<br>"),
        "<br>   Nome Empresarial : " + TextoHtml(emi.raz), std::string("<br>"), "<br>   Período : " + TextoHtml(periodo),
        std::string("<br>"), std::string("<br>")})
    corpo.Add(l);
}

void GravaZipNaJanela(TForm& janela, const std::string& caminho, const std::vector<TEntradaZip>& entradas) {
  const std::string legenda = janela.Caption;
  // The caption is put back on both paths, and the error still reaches the caller. The fraction is
  // cut, not rounded: 0.999 shows 99%.
  try {
    GravaZip(caminho, entradas, [&](double feito) {
      janela.Caption = legenda + " - compactando " + std::to_string(int(feito * 100)) + "%";
      Application->ShowProgress(int(feito * 100), 100);
    });
  } catch (...) {
    janela.Caption = legenda;
    throw;
  }
  janela.Caption = legenda;
}

bool EnviaPacote(const TCli& emi, const std::string& para, const std::string& copia,
                 const std::vector<std::string>& anexos, const TStringList& corpo, const std::string& assunto) {
  TInstancia<TfEnvEmail> env(fEnvEmail);
  env->cli = emi;
  env->email = para;
  env->cc = copia;
  env->arqs = anexos;
  // Only the address of the body is stored, so the caller's list has to stay alive and unchanged
  // until enviar returns.
  env->corpo = &corpo;
  env->cco = "S";
  env->assunto = assunto;
  return env->enviar();
}

bool DestinatariosAceitos(const std::string& para, const std::string& copia) {
  // `para` is examined before `copia`, and the first bad address ends the check, so the user sees
  // one message at a time.
  for (const std::string* lista : {&para, &copia})
    if (const std::string e = EnderecoInvalido(*lista); !e.empty()) {
      ShowMessage(MensagemEnderecoInvalido(e));
      return false;
    }
  return true;
}

std::string SqlCabecalhoFilial(const std::string& a, const std::string& codigo) {
  // In SQL, concat with a null part is null as a whole, hence the coalesce around each column.
  // With a blank FilRed, code 3, FilRaz "LOJA" and no FilCGC the result is "Filial : 3 - LOJA".
  // Both parameters go into the statement as SQL text: an alias and an expression, not values.
  return "concat('Filial : ',coalesce(nullif(trim(" + a + ".FilRed),''),cast(" + codigo + " as char)),if(coalesce(trim(" +
         a + ".FilRaz),'')<>'',concat(' - ',trim(" + a + ".FilRaz)),''),if(coalesce(trim(" + a +
         ".FilCGC),'')<>'',concat(' - CNPJ: ',trim(" + a + ".FilCGC)),''))";
}

TCabecalhoFilial CabecalhoFilial(int fil) {
  TCabecalhoFilial r;
  TClientDataSet q;
  r.nomCli = NomeDasFiliais(fil);
  if (fil > 0) {
    AbreSql(q, "select " + SqlCabecalhoFilial("f", "f.FilCod") + " as FilCab,trim(f.FilRed) as FilRed from cdfil000 f "
               "where f.FilCod=" + std::to_string(fil));
    if (!q.IsEmpty()) {
      r.filial = udm::Txt(q, "FilCab");
      r.red = udm::Txt(q, "FilRed");
    }
  }
  // A branch that is not registered still gets a usable line: for 9 without a row, filial is
  // "Filial : 9" and red is "9". For 0, red stays empty.
  if (fil == 0) r.filial = "Todas as filiais";
  else if (r.filial.empty()) r.filial = "Filial : " + std::to_string(fil);
  if (r.red.empty() && fil > 0) r.red = std::to_string(fil);
  return r;
}

void ImprimeRelatorio(const std::string& nome, TDataSet* dados,
                      const std::vector<std::pair<std::string, std::string>>& variaveis, const std::string& pdf) {
  try {
    // The report object lives inside the try block, so it is destroyed before the template it was
    // loaded from is deleted, on either path.
    TReport rep;
    rep.LoadFromFile(DM->CarregaReport(nome));
    rep.SetDataSet(dados);
    for (const auto& [k, v] : variaveis) rep.SetVariable(k, v);
    if (pdf.empty()) rep.ShowReport();
    else {
      ForceDirectories(ExtractFilePath(pdf));
      rep.PrepareReport();
      rep.SaveToPDF(pdf);
    }
  } catch (...) {
    DM->ExcluiReport(nome);
    throw;
  }
  DM->ExcluiReport(nome);
}

TLinhasPorFilial::TLinhasPorFilial(TClientDataSet& cds, const std::string& campo) : cds_(cds) {
  // A dataset that is not open is left alone here and in the destructor. Only a reference is kept,
  // so the dataset has to outlive this object.
  if (cds_.Active()) cds_.SetIndexFieldNames(campo);
}

TLinhasPorFilial::~TLinhasPorFilial() {
  if (cds_.Active()) cds_.SetIndexFieldNames("");
}
