// The build of the selected note into the NF-e component's collection: identification and
// numbering, emitter, recipient, items with totals, transport and additional information,
// payment. Each step shows its phase on the progress window.
#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/emissao/umannfe.h"
#include "nfe/chave.h"
#include "nfe/componente.h"
#include "nfe/conversao.h"
#include "nfe/notasfiscais.h"
#include "nfe/totais.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

using namespace udm;
using namespace nfe;

namespace {

// A code of the note that the layout takes as a number: anything else stops the build with a
// message naming what it is.
int Numerico(const std::string& valor, const std::string& campo) {
  // Trimmed first, because header columns may carry padding that the digit test would refuse.
  std::string t = Trim(valor);
  // Nine digits is the most an int is sure to hold: 999999999 fits, while ten digits such as
  // 3000000000 would make std::stoi throw its own error instead of the message naming the field.
  if (!udm::SoDigitos(t) || t.size() > 9) throw Exception(campo + " inválido: '" + t + "'");
  return std::stoi(t);
}

}  // namespace

// Runs the steps in an order they depend on. GeraIdentificacao creates the note that the later
// steps fetch with GetItem(0) and sets the model read by GeraDestinatario and GeraDetalhes;
// GeraEmitente sets the CRT that GeraDetalhes reads; GeraDetalhes leaves the total that
// GeraPagamentos pays. Returns false without a message when there is no note, no header or the
// items do not open, and with one when a step throws.
bool TFManNfe::MontaDocumento() {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return false;
  // The key comes from the list's current row, but the steps read the note's content from cdsCap,
  // which is reopened here so that they see the stored header.
  AbreCap(Int(cdsNot, "NotFil"), Int(cdsNot, "NotOrd"));
  if (!TemLinha(cdsCap)) return false;
  cdsIte.Close();
  cdsIte.ParamByName("fil").SetAsInteger(Int(cdsNot, "NotFil"));
  cdsIte.ParamByName("ord").SetAsInteger(Int(cdsNot, "NotOrd"));
  try {
    cdsIte.Open();
  } catch (const std::exception&) {
    return false;
  }
  // fNatOp is a member shared with the items tab and the coupon import, so loading it here also
  // changes what they use. GeraIdentificacao takes idDest from it.
  fNatOp = DM->LoadNatOp(Int(cdsCap, "NotFil"), Int(cdsCap, "NotNat"), Int(cdsCap, "NotTipPes"), Txt(cdsCap, "NotEst"));
  try {
    GeraIdentificacao();
    // Pending messages are handled between the steps so that the phase just set can be painted.
    Application->ProcessMessages();
    GeraEmitente();
    Application->ProcessMessages();
    GeraDestinatario();
    Application->ProcessMessages();
    GeraDetalhes();
    Application->ProcessMessages();
    GeraPagamentos();
    return true;
  } catch (const std::exception& e) {
    // The steps report failure by throwing, and their int result is not looked at. A number
    // committed before a later step failed stays in the header, and the next build reuses it.
    ShowMessage(ExceptionText(e));
    return false;
  }
}

int TFManNfe::GeraIdentificacao() {
  Status("CONFIGURANDO PARAMETROS");
  TNotasFiscais& notas = NFE->NotasFiscais();
  // The collection is emptied so that the note added below is item 0, the one the other steps ask
  // for.
  notas.Clear();
  // Set back to NF-e at the start because the model is not known yet; it changes to moNFCe further
  // down, and just for model 65.
  NFE->Configuracoes.Geral.ModeloDF = moNFe;
  NFE->Configuracoes.Geral.VersaoDF = ve400;
  TNFe& n = notas.Add().NFe();
  // A reference, not a copy: after AbreCap reopens the header in the numbering branch, reads
  // through c give the new row.
  TDataSet& c = cdsCap;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  TIde& ide = n.Ide;
  n.infNFe.SetVersao(4.00);
  ide.natOp = Txt(c, "NotNatDsc");
  ide.indFinal = Txt(c, "NotCFn") == "S" ? cfConsumidorFinal : cfNao;

  TCli emi = DM->PegaDadosEmi(f);
  const int amb = emissao::Ambiente(emi.amb);
  // A note is numbered once: the number, series and numeric code are taken and written in one
  // transaction behind the note's row, and every later build reuses them, so its key stays.
  int numero = Int(c, "NotNum");
  std::string cNF = Trim(Txt(c, "NotcNF")), mod = Txt(c, "NotMod"), serie = Txt(c, "NotSer");
  // Zero means not numbered yet. A header that already has a number skips the block and keeps the
  // four values read above.
  if (numero == 0) {
    TVigiaFalha vigia(*DM);
    const auto falha = [&] { return Exception(vigia.Mensagem("Não foi possível numerar a NF-e, tente novamente...")); };
    TTransacao t(*DM);
    // The row lock makes a second workstation wait here until the first one ends its transaction;
    // it then reads the number just written instead of taking another.
    DM->FazConsult("select NotNum,NotMod,NotSer,NotcNF from cdnot000 where NotFil=" + std::to_string(f) +
                   "   and NotOrd=" + std::to_string(o) + " for update");
    if (!TemLinha(DM->qrConsult)) throw falha();
    numero = Int(DM->qrConsult, "NotNum");
    if (numero != 0) {   // another workstation numbered it meanwhile
      // Taken from the locked row, since cdsCap was opened before the lock and still shows the
      // note without a number.
      mod = Txt(DM->qrConsult, "NotMod");
      serie = Txt(DM->qrConsult, "NotSer");
      cNF = Trim(Txt(DM->qrConsult, "NotcNF"));
    } else {
      TNNFe num = DM->PegaNumNfe(f, amb);
      if (num.Numero == 0) throw falha();
      numero = num.Numero;
      mod = num.modelo;
      serie = num.Serie;
      // Kept as eight digits with leading zeros: a code of 4321 is stored as "00004321", and
      // Numerico below turns it back into 4321.
      cNF = FormatFloat("00000000", GerarCodigoNumerico(numero));
      // Numerico throws before the statement is sent if the model or series is not a number, so
      // the header is not written with half a numbering. The environment is stored beside the
      // number because the number was asked for in that environment.
      if (!DM->FazGeral("update cdnot000 set NotMod=" + std::to_string(Numerico(mod, "Modelo da NF-e")) +
                            ",NotSer=" + std::to_string(Numerico(serie, "Série da NF-e")) + ",NotNum=" +
                            std::to_string(numero) + ",NotcNF=" + QuotedStr(cNF) + ",NotAmb=" + std::to_string(amb) +
                            " where NotFil=" + std::to_string(f) + "   and NotOrd=" + std::to_string(o),
                        'E'))
        throw falha();
    }
    t.Commit();
    // The header in memory predates the update; reopening it gives the following steps the stored
    // numbering.
    AbreCap(f, o);
  }
  ide.modelo = Numerico(mod, "Modelo da NF-e");
  const bool nfce = ide.modelo == 65;
  if (nfce) NFE->Configuracoes.Geral.ModeloDF = moNFCe;
  // A consumer's note is sold over the counter: its buyer is present (the layout refuses 0 for
  // an NFC-e), and its DANFE is the NFC-e receipt.
  ide.indPres = nfce ? pcPresencial : pcNao;
  ide.serie = Numerico(serie, "Série da NF-e");
  ide.nNF = numero;
  ide.cNF = cNF.empty() ? 0 : Numerico(cNF, "Código numérico da chave");
  // A null or non-numeric check digit is passed over, and cDV keeps the value the new note started
  // with.
  if (!cdsCap.FieldByName("NotcDV").IsNull() && udm::SoDigitos(Trim(Txt(c, "NotcDV")))) ide.cDV = Int(c, "NotcDV");

  ide.dEmi = Now();
  ide.dSaiEnt = Now();
  ide.hSaiEnt = Now();
  ide.tpNF = Txt(c, "NotE_S") == "S" ? tnSaida : tnEntrada;
  bool ok = true;
  // A nature without idDest counts as "1", an operation inside the state.
  ide.idDest = StrToDestinoOperacao(ok, fNatOp.idDest.empty() ? "1" : fNatOp.idDest);
  ide.tpEmis = teNormal;
  ide.tpImp = nfce ? tiNFCe : tiRetrato;
  // Environment 1 alone means production; another value builds a test document.
  ide.tpAmb = amb == 1 ? taProducao : taHomologacao;
  ide.procEmi = peAplicativoContribuinte;
  const std::string versao = VersaoExe();
  ide.verProc = versao.empty() ? "QUIREL" : versao;
  // The same test on the nature decides in GeraPagamentos that the note carries no payment.
  ide.finNFe = emissao::Devolucao(Int(c, "NotNat")) ? fnDevolucao : fnNormal;

  AbreVinculos();
  // Link rows become references. An ECF coupon has no access key and goes by till and coupon
  // number; the four electronic types go by key, and just when it has 44 characters. Other rows,
  // such as a type outside these or a CFE stored with an empty key, are passed over without a
  // message.
  for (cdsImp.First(); !cdsImp.Eof(); cdsImp.Next()) {
    std::string tip = Trim(Txt(cdsImp, "NotTip")), chave = Trim(Txt(cdsImp, "NotChv"));
    if (tip == "ECF") {
      TNFrefCollectionItem& r = ide.NFref.New();
      r.RefECF.modelo = ECFModRef2D;
      // For coupon rows NotSer holds the till number and NotNum the coupon number, as
      // edtCooCupExit writes them.
      r.RefECF.nECF = Trim(Txt(cdsImp, "NotSer"));
      r.RefECF.nCOO = Trim(Txt(cdsImp, "NotNum"));
    } else if ((tip == "NFE" || tip == "CFE" || tip == "CTE" || tip == "SAT") && chave.size() == 44) {
      ide.NFref.New().refNFe = chave;
    }
  }
  return 0;
}

// Besides the emitter group, it completes the identification with the state and the city of the
// taxable event, which come from the emitter's own address.
int TFManNfe::GeraEmitente() {
  Status("CONFIGURANDO EMITENTE");
  TNFe& n = NFE->NotasFiscais().GetItem(0).NFe();
  TCli e = DM->PegaDadosEmi(Int(cdsNot, "NotFil"));
  TEmit& m = n.Emit;
  // Reduced to digits, which the comparison for autXML further down relies on.
  m.CNPJCPF = SoNumeros(e.CPFJ);
  m.IE = e.ins;
  m.xNome = e.raz;
  m.xFant = e.nom;
  m.EnderEmit.fone = SoNumeros(e.tel);
  m.EnderEmit.CEP = Numerico(SoNumeros(e.cep), "CEP do emitente");
  m.EnderEmit.xLgr = e.ender;
  m.EnderEmit.nro = e.endNum;
  m.EnderEmit.xBairro = e.bai;
  m.EnderEmit.cMun = Numerico(e.mun.codIBGE, "Município do emitente");
  m.EnderEmit.xMun = e.mun.nom;
  m.EnderEmit.UF = e.mun.est;
  m.EnderEmit.cPais = Numerico(e.mun.nacIBGE, "País do emitente");
  m.EnderEmit.xPais = e.mun.nac;
  n.Ide.cUF = Numerico(e.mun.estIBGE, "Estado do emitente");
  n.Ide.cMunFG = m.EnderEmit.cMun;
  m.IM = e.insMun;
  m.CNAE = e.CNAE;
  // Codes other than "1" and "2", an empty one included, count as the normal regime. GeraDetalhes
  // passes this value to the item rules.
  m.CRT = e.CRT == "1" ? crtSimplesNacional : e.CRT == "2" ? crtSimplesExcessoReceita : crtRegimeNormal;
  // Whoever the installation allows to fetch every note (NFe.ini [Emissao] AutXML).
  std::string aut = SoNumeros(ConfigNFe("Emissao", "AutXML"));
  // The extra reader is added just when it is neither the emitter nor the recipient, both compared
  // by digits alone.
  if (!aut.empty() && aut != m.CNPJCPF && aut != SoNumeros(Txt(cdsCap, "NotCGC"))) n.autXML.New().CNPJCPF = aut;
  return 0;
}

int TFManNfe::GeraDestinatario() {
  Status("CONFIGURANDO DESTINATARIO");
  TNFe& n = NFE->NotasFiscais().GetItem(0).NFe();
  TDataSet& c = cdsCap;
  TDest& d = n.Dest;
  const std::string ie = Trim(Txt(c, "NotIns"));
  d.CNPJCPF = SoNumeros(Txt(c, "NotCGC"));
  // An NFC-e may go without its buyer, or with the buyer's document and no address.
  const bool nfce = n.Ide.modelo == 65;
  // The whole group is reset, so an anonymous buyer leaves no name or address behind from the
  // header.
  if (nfce && d.CNPJCPF.empty()) {
    d = TDest{};
    return 0;
  }
  // An NFC-e may leave a numeric address field empty, which becomes 0; for an NF-e the empty text
  // goes on to Numerico like any other value.
  auto numero = [&](const std::string& valor, const std::string& campo) {
    return nfce && Trim(valor).empty() ? 0 : Numerico(valor, campo);
  };
  d.IE = ie == "ISENTO" ? "" : ie;
  // "ISENTO" is tested first, so it wins over the taxpayer mark in NotCnt, and the IE itself then
  // goes out empty.
  d.indIEDest = ie == "ISENTO" ? inIsento : Txt(c, "NotCnt") == "S" ? inContribuinte : inNaoContribuinte;
  d.ISUF.clear();
  d.xNome = Txt(c, "NotRaz");
  d.EnderDest.fone = SoNumeros(Txt(c, "NotTel"));
  // A CEP is its 8 digits: a shorter one (kept by a header saved before it was checked) would be
  // written as another postal code.
  const std::string cep = Trim(Txt(c, "NotCep"));
  // The length is checked here and the digits by Numerico on the next line: "0131010" stops here,
  // while "01310-10" has eight characters and is refused there for its hyphen.
  if (!(nfce && cep.empty()) && cep.size() != 8) throw Exception("CEP do destinatário inválido: '" + cep + "'");
  d.EnderDest.CEP = numero(cep, "CEP do destinatário");
  d.EnderDest.xLgr = Txt(c, "NotEnd");
  d.EnderDest.nro = Txt(c, "NotEndNum");
  d.EnderDest.xCpl.clear();
  d.EnderDest.xBairro = Txt(c, "NotBai");
  d.EnderDest.cMun = numero(Txt(c, "NotMunIBGE"), "Município do destinatário");
  d.EnderDest.xMun = Txt(c, "NotMun");
  d.EnderDest.UF = Txt(c, "NotEst");
  d.EnderDest.cPais = numero(Txt(c, "NotNacIBGE"), "País do destinatário");
  d.EnderDest.xPais = Txt(c, "NotNac");
  return 0;
}

int TFManNfe::GeraDetalhes() {
  Status("CONFIGURANDO DETALHES");
  TNFe& n = NFE->NotasFiscais().GetItem(0).NFe();
  // Needs GeraEmitente to have run, since that is where the CRT is filled in.
  const TdfCRT crt = n.Emit.CRT;
  emissao::TSomasNota s;
  bool ok = true;
  int nItem = 0;
  // The item number is raised before it is passed, so the first row is item 1 and the numbering
  // follows the dataset's order. ItemDocumento fills the new Det entry and adds to the sums in s;
  // a non-empty answer is its problem text and ends the build at that item.
  for (cdsIte.First(); !cdsIte.Eof(); cdsIte.Next()) {
    std::string problema =
        emissao::ItemDocumento(cdsIte, crt, n.Ide.modelo, Int(cdsCap, "NotNat"), ++nItem, n.Det.New(), s);
    if (!problema.empty()) throw Exception(problema);
  }

  // The totals are the sums of what the items' groups carry.
  TotalizarItens(n);
  n.Total.ISSQNtot = TISSQNtot{};

  // An empty freight code is sent as "9", no transport.
  n.Transp.modFrete = StrToModalidadeFrete(ok, Trim(Txt(cdsCap, "NotFrtCod")).empty() ? "9" : Trim(Txt(cdsCap, "NotFrtCod")));
  n.Transp.Transporta = TTransporta{};

  std::string cpl;
  if (crt == crtSimplesNacional) {
    cpl = "Documento emitido por ME optante pelo Simples Nacional\r\nNao gera direio a credito fiscal de ISS e IPI";
    // The credit sentence appears just when the items added up some credit, with the rate taken
    // from the header.
    if (s.credito != Currency())
      cpl += "Permite o aproveitamento do credito de ICMS no valor de R$ " + FormatFloat("###,##0.00", s.credito.ToDouble()) +
             ", correspondente a aliquota de " + FormatFloat("##0.00", Flt(cdsCap, "NotAlqICM")) + ", nos termos " +
             " do artigo 23 da lei 123/2006.";
  }
  // Taxes of returned goods are told in the additional text. A sum of zero adds no line, so a note
  // without such amounts gets none of the four.
  const std::pair<const char*, Currency> devolvidos[] = {{" Base de Calculo do IPI : R$ ", s.ipiBasDev},
                                                         {" Valor do IPI : R$ ", s.ipiValDev},
                                                         {" Base de Calculo do ICMS ST : R$ ", s.stBasDev},
                                                         {" Valor do ICMS ST : R$ ", s.stValDev}};
  for (auto [texto, v] : devolvidos)
    if (v > Currency()) cpl += std::string("\r\n") + texto + FormatFloat("###,###,##0.00", v.ToDouble());
  cpl += " " + Txt(cdsCap, "NotObs");
  // The trim drops the space put before NotObs when nothing stands in front of it, and leaves an
  // empty text when the note has no remarks either.
  n.InfAdic.infCpl = Trim(cpl);
  n.InfAdic.infAdFisco.clear();
  return 0;
}

// Must follow GeraDetalhes, because the amount paid is the note total computed there.
int TFManNfe::GeraPagamentos() {
  Status("CONFIGURANDO PAGAMENTOS");
  TNFe& n = NFE->NotasFiscais().GetItem(0).NFe();
  n.pag.Clear();
  TpagCollectionItem& p = n.pag.New();
  if (emissao::Devolucao(Int(cdsCap, "NotNat"))) {
    p.indPag = ipNenhum;
    p.tPag = fpSemPagamento;
    p.vPag = Currency();
  } else {
    // One payment on store credit, payable later, covers the whole note: a vNF of 150.00 gives a
    // vPag of 150.00.
    p.indPag = ipPrazo;
    p.tPag = fpCreditoLoja;
    p.vPag = n.Total.ICMSTot.vNF;
  }
  return 0;
}
