#include "fiscal/emissao/umannfeeve.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/relatorio.h"
#include "core/funcs/funcoes.h"
#include "nfe/chave.h"
#include "nfe/componente.h"
#include "nfe/notasfiscais.h"
#include "nfe/webservices.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "umannfeeve.form.h"

using namespace udm;

TFManNfeEve* FManNfeEve = nullptr;

namespace {

// Characters, not bytes: the letter's text is typed with accents.
size_t Caracteres(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// "12.345.678/0001-95" or "123.456.789-09"; any other text as it is.
std::string Documento(const std::string& doc) {
  const std::string d = SoNumeros(doc);
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12);
  if (d.size() == 11) return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
  return doc;
}

// Under the note's lock: "" while the note is still authorised, else what became of it ("A nota
// foi cancelada em outra estação; reabra a tela." and its siblings) or why it could not be read.
std::string AindaAutorizada(int fil, int ord) {
  TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    return TTravaNota(t, fil, ord).Recusa("AI");
  } catch (const std::exception&) {
    return vigia.Mensagem("Operação não efetuada, tente novamente...");
  }
}

}  // namespace

TFManNfeEve::TFManNfeEve(TComponent* owner) : TcsEZForm(owner), DW(std::make_unique<TDMDw>()) {
  LoadFormFile(*this, formfiles::umannfeeve, formfiles::umannfeeve_file);
  memJst.OnChange = Method(this, &TFManNfeEve::memJstChange);
  cmdOK.OnClick = Method(this, &TFManNfeEve::cmdOKClick);
  OnShow = Method(this, &TFManNfeEve::FormShow);
  OnKeyDown = Method(this, &TFManNfeEve::FormKeyDown);
}

void TFManNfeEve::FormShow(TObject*) {
  std::string nome = DW->EventosConsultarNome(eveCod);
  if (nome.empty()) {
    // A service that did not answer is not an unknown event: its own message says why.
    ShowMessage(DW->UltimoErro.empty() ? "Evento não Conhecido : " + eveCod : DW->UltimoErro);
    SetModalResult(mrCancel);
    return;
  }
  edtEveCod.SetText(eveCod);
  edtEveDsc.SetText(nome);
  int numero = NFE && NFE->NotasFiscais().Count() ? NFE->NotasFiscais()[0].NFe().Ide.nNF : 0;
  edtNFeNum.SetText(FormatFloat("000000", numero));
  ArrumaBotoes();
}

void TFManNfeEve::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFManNfeEve::ArrumaBotoes() {
  cmdEmail.SetVisible(false);
  if (Oper == "INC" || Oper == "ALT") cmdOK.Caption = "OK";
  else if (Oper == "ENV") cmdOK.Caption = "ENVIAR SEFAZ";
  cmdOK.SetVisible(Caracteres(memJst.Text()) > 15);
  memJst.ReadOnly = false;
  if (memJst.CanFocus()) memJst.SetFocus();
}

void TFManNfeEve::memJstChange(TObject*) {
  Oper = "INC";
  cmdOK.Caption = "OK";
  cmdOK.SetVisible(Caracteres(memJst.Text()) > 15);
}

void TFManNfeEve::cmdOKClick(TObject*) {
  if (cmdOK.Caption == "OK") {
    if (DW->EventosNFeSalvar("", fil, ord, seq, eveCod, evePrt, FormatDateTime("yyyy-mm-dd hh:nn:ss", eveDat), eveSeq,
                             memJst.Text(), 0)) {
      Oper = "ENV";
      ArrumaBotoes();
    } else {
      ShowMessage("Operação não foi executada com sucesso" + (DW->UltimoErro.empty() ? "" : "\r\n" + DW->UltimoErro));
    }
    return;
  }
  if (cmdOK.Caption == "ENVIAR SEFAZ") Envia();
  // Accepted: printed at once, and again on every later click.
  if (cmdOK.Caption == "IMPRIMIR") Imprime();
}

void TFManNfeEve::Imprime() {
  if (!NFE || NFE->NotasFiscais().Count() == 0) return;
  const nfe::TNFe& n = NFE->NotasFiscais()[0].NFe();
  const nfe::TEndereco& e = n.Emit.EnderEmit;
  std::string cep = e.CEP ? std::to_string(e.CEP) : "";
  if (!cep.empty()) {
    cep.insert(0, 8 - std::min<size_t>(8, cep.size()), '0');
    cep.insert(5, "-");
  }
  const std::string chave = SoNumeros(n.infNFe.ID);
  MostraRelatorio(
      "CCe", nullptr,
      {{"EmiNome", n.Emit.xNome},
       {"EmiEndereco", e.xLgr + ", " + e.nro + (e.xCpl.empty() ? "" : " " + e.xCpl) + " - " + e.xBairro + " - " + e.xMun +
                           "/" + e.UF + (cep.empty() ? "" : " - CEP " + cep)},
       {"EmiCNPJ", Documento(n.Emit.CNPJCPF)},
       {"EmiIE", n.Emit.IE},
       {"Chave", chave},
       {"ChaveGrupos", nfe::FormatarChaveGrupos(chave)},
       {"NNF", FormatFloat("000,000,000", n.Ide.nNF)},
       {"Serie", std::to_string(n.Ide.serie)},
       {"DEmi", FormatDateTime("dd/mm/yyyy", n.Ide.dEmi)},
       {"DestNome", n.Dest.xNome},
       {"DestCNPJ", Documento(n.Dest.CNPJCPF)},
       {"Seq", std::to_string(impressa_.seq)},
       {"Protocolo", impressa_.protocolo},
       {"DatReg", FormatDateTime("dd/mm/yyyy hh:nn:ss", impressa_.registro)},
       {"Correcao", impressa_.texto},
       {"MarcaDagua", n.Ide.tpAmb == nfe::taHomologacao ? "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL" : ""}});
}

void TFManNfeEve::Envia() {
  if (!NFE || NFE->NotasFiscais().Count() == 0) return;
  nfe::NotaFiscal& nf = NFE->NotasFiscais()[0];
  const std::string chave = SoNumeros(nf.NFe().infNFe.ID);
  const std::string f = std::to_string(fil), o = std::to_string(ord);
  // The screen opened on an authorised note; another workstation may have cancelled it since.
  // No letter goes out for a note that is no longer authorised.
  if (std::string recusa = AindaAutorizada(fil, ord); !recusa.empty()) {
    ShowMessage(recusa);
    if (MudouEmOutraEstacao(recusa)) SetModalResult(mrCancel);
    return;
  }
  // The note's next letter: 1, 2, ... by the letters the authority accepted.
  DM->FazConsult("select count(*) as n from cdnot00e where NotFil=" + f + "   and NotOrd=" + o + "   and NotEve='CCE'");
  nfe::TEventoNFe ev;
  ev.tpEvento = 110110;
  ev.chNFe = chave;
  ev.cOrgao = chave.size() >= 2 ? StrToIntDef(chave.substr(0, 2), 0) : 0;
  ev.CNPJ = chave.size() >= 20 ? chave.substr(6, 14) : "";
  ev.nSeqEvento = (TemLinha(DM->qrConsult) ? Int(DM->qrConsult, "n") : 0) + 1;
  ev.xCorrecao = memJst.Text();
  bool ok = false;
  try {
    ok = NFE->WebServices().EnviarEvento(ev, 1);
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
    return;
  }
  if (!ok || (ev.cStat != 135 && ev.cStat != 136)) {
    const nfe::TRetornoWS& r = NFE->WebServices().Retorno;
    ShowMessage(ev.cStat ? std::to_string(ev.cStat) + " - " + ev.xMotivo : std::to_string(r.cStat) + " - " + r.xMotivo);
    return;
  }
  const std::string data = FormatDateTime("yyyy-mm-dd hh:nn:ss", ev.dhRegEvento);
  try {
    TTransacao t(*DM);
    // The note's lock first: the numbers below are read after any other writer of its rows ended.
    // The letter the authority accepted is registered whatever the note became since it was
    // checked (the authority accepts no letter for a cancelled note).
    if (TTravaNota nota(t, fil, ord); !nota.Existe()) throw Exception("");
    DM->FazConsult("select coalesce(max(NotSeq),0)+1 as seq from cdnotxml where NotFil=" + f + "   and NotOrd=" + o);
    if (!TemLinha(DM->qrConsult)) throw Exception("");
    const int seqXml = Int(DM->qrConsult, "seq");
    // The event rows of a note are numbered after its own row 0.
    int seqEve = seq;
    if (seqEve == 0) {
      DM->FazConsult("select coalesce(max(NotSeq),0)+1 as seq from cdnot00e where NotFil=" + f + "   and NotOrd=" + o);
      if (!TemLinha(DM->qrConsult)) throw Exception("");
      seqEve = Int(DM->qrConsult, "seq");
    }
    if (!DM->FazGeral("replace into cdnot00e (NotFil,NotOrd,NotSeq,NotEve,NotSeqEve,NotPrt,NotDat) values (" + f + "," +
                          o + "," + std::to_string(seqEve) + ",'CCE'," + std::to_string(ev.nSeqEvento) + "," +
                          QuotedStr(ev.nProtEvento) + "," + QuotedStr(data) + ")",
                      'E') ||
        !DM->FazGeral("replace into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (" + f + "," + o + "," +
                          std::to_string(seqXml) + "," + QuotedStr(ev.XMLProcEvento) + ")",
                      'E'))
      throw Exception("");
    t.Commit();
  } catch (const std::exception&) {
    ShowMessage("Carta de correção aceita pela SEFAZ (protocolo " + ev.nProtEvento +
                "), mas não registrada: anote o protocolo e tente novamente...");
    return;
  }
  impressa_ = {ev.nSeqEvento, ev.nProtEvento, ev.dhRegEvento, ev.xCorrecao};
  evePrt = ev.nProtEvento;
  edtEvePrt.SetText(ev.nProtEvento);
  edtEveDat.SetText(FormatDateTime("dd/mm/yyyy hh:nn:ss", ev.dhRegEvento));
  try {
    NFE->NotasFiscais().GravarXML();
  } catch (const std::exception&) {
  }
  cmdOK.Caption = "IMPRIMIR";
}
