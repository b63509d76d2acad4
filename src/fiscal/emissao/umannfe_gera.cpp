// The build of the selected note into the NF-e component's collection: identification and
// numbering, emitter, recipient, items with totals, transport and additional information,
// payment. Each step shows its phase on the progress window.
#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/emissao/umannfe.h"
#include "nfe/chave.h"
#include "nfe/componente.h"
#include "nfe/conversao.h"
#include "nfe/notasfiscais.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

using namespace udm;
using namespace nfe;

namespace {

// A code of the note that the layout takes as a number: anything else stops the build with a
// message naming what it is.
int Numerico(const std::string& valor, const std::string& campo) {
  std::string t = Trim(valor);
  if (!udm::SoDigitos(t) || t.size() > 9) throw Exception(campo + " inválido: '" + t + "'");
  return std::stoi(t);
}

bool Ean13Valido(const std::string& s) {
  if (s.size() != 13 || !udm::SoDigitos(s)) return false;
  int soma = 0;
  for (int i = 0; i < 12; ++i) soma += (s[size_t(i)] - '0') * (i % 2 ? 3 : 1);
  return (10 - soma % 10) % 10 == s[12] - '0';
}

// A code of the code tables, as the note keeps it in a numeric column, with its width.
std::string Codigo(TDataSet& d, const char* campo, int largura) {
  std::string t = Trim(Txt(d, campo));
  while (int(t.size()) < largura) t = "0" + t;
  return t;
}

Currency C(double v) { return Currency(v); }

std::string Valor(double v) { return FormatFloat("###,###0.00", v); }

}  // namespace

bool TFManNfe::MontaDocumento() {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return false;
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
  fNatOp = DM->LoadNatOp(Int(cdsCap, "NotFil"), Int(cdsCap, "NotNat"), Int(cdsCap, "NotTipPes"), Txt(cdsCap, "NotEst"));
  try {
    GeraIdentificacao();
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
    ShowMessage(e.what());
    return false;
  }
}

int TFManNfe::GeraIdentificacao() {
  Status("CONFIGURANDO PARAMETROS");
  TNotasFiscais& notas = NFE->NotasFiscais();
  notas.Clear();
  NFE->Configuracoes.Geral.ModeloDF = moNFe;
  NFE->Configuracoes.Geral.VersaoDF = ve400;
  TNFe& n = notas.Add().NFe();
  TDataSet& c = cdsCap;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  TIde& ide = n.Ide;
  n.infNFe.SetVersao(4.00);
  ide.natOp = Txt(c, "NotNatDsc");
  ide.indFinal = Txt(c, "NotCFn") == "S" ? cfConsumidorFinal : cfNao;
  ide.indPres = pcNao;

  TCli emi = DM->PegaDadosEmi(f);
  const int amb = StrToIntDef(Trim(emi.amb), 2);
  // A note is numbered once: the number, series and numeric code are taken and written in one
  // transaction behind the note's row, and every later build reuses them, so its key stays.
  int numero = Int(c, "NotNum");
  std::string cNF = Trim(Txt(c, "NotcNF")), mod = Txt(c, "NotMod"), serie = Txt(c, "NotSer");
  if (numero == 0) {
    TTransacao t(*DM);
    DM->FazConsult("select NotNum,NotMod,NotSer,NotcNF from cdnot000 where NotFil=" + std::to_string(f) +
                   "   and NotOrd=" + std::to_string(o) + " for update");
    if (!TemLinha(DM->qrConsult)) throw Exception("Não foi possível numerar a NF-e, tente novamente...");
    numero = Int(DM->qrConsult, "NotNum");
    if (numero != 0) {   // another workstation numbered it meanwhile
      mod = Txt(DM->qrConsult, "NotMod");
      serie = Txt(DM->qrConsult, "NotSer");
      cNF = Trim(Txt(DM->qrConsult, "NotcNF"));
    } else {
      TNNFe num = DM->PegaNumNfe(f, amb);
      if (num.Numero == 0) throw Exception("Não foi possível numerar a NF-e, tente novamente...");
      numero = num.Numero;
      mod = num.modelo;
      serie = num.Serie;
      cNF = FormatFloat("00000000", GerarCodigoNumerico(numero));
      if (!DM->FazGeral("update cdnot000 set NotMod=" + std::to_string(Numerico(mod, "Modelo da NF-e")) +
                            ",NotSer=" + std::to_string(Numerico(serie, "Série da NF-e")) + ",NotNum=" +
                            std::to_string(numero) + ",NotcNF=" + QuotedStr(cNF) + ",NotAmb=" + std::to_string(amb) +
                            " where NotFil=" + std::to_string(f) + "   and NotOrd=" + std::to_string(o),
                        'E'))
        throw Exception("Não foi possível numerar a NF-e, tente novamente...");
    }
    t.Commit();
    AbreCap(f, o);
  }
  ide.modelo = Numerico(mod, "Modelo da NF-e");
  ide.serie = Numerico(serie, "Série da NF-e");
  ide.nNF = numero;
  ide.cNF = cNF.empty() ? 0 : Numerico(cNF, "Código numérico da chave");
  if (!cdsCap.FieldByName("NotcDV").IsNull() && udm::SoDigitos(Trim(Txt(c, "NotcDV")))) ide.cDV = Int(c, "NotcDV");

  ide.dEmi = Now();
  ide.dSaiEnt = Now();
  ide.hSaiEnt = Now();
  ide.tpNF = Txt(c, "NotE_S") == "S" ? tnSaida : tnEntrada;
  bool ok = true;
  ide.idDest = StrToDestinoOperacao(ok, fNatOp.idDest.empty() ? "1" : fNatOp.idDest);
  ide.tpEmis = teNormal;
  ide.tpImp = tiRetrato;
  ide.tpAmb = Trim(emi.amb) == "1" ? taProducao : taHomologacao;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = VersaoExe().empty() ? "QUIREL" : VersaoExe();
  ide.finNFe = emissao::Devolucao(Int(c, "NotNat")) ? fnDevolucao : fnNormal;

  AbreVinculos();
  for (cdsImp.First(); !cdsImp.Eof(); cdsImp.Next()) {
    std::string tip = Trim(Txt(cdsImp, "NotTip")), chave = Trim(Txt(cdsImp, "NotChv"));
    if (tip == "ECF") {
      TNFrefCollectionItem& r = ide.NFref.New();
      r.RefECF.modelo = ECFModRef2D;
      r.RefECF.nECF = Trim(Txt(cdsImp, "NotSer"));
      r.RefECF.nCOO = Trim(Txt(cdsImp, "NotNum"));
    } else if ((tip == "NFE" || tip == "CFE" || tip == "CTE" || tip == "SAT") && chave.size() == 44) {
      ide.NFref.New().refNFe = chave;
    }
  }
  return 0;
}

int TFManNfe::GeraEmitente() {
  Status("CONFIGURANDO EMITENTE");
  TNFe& n = NFE->NotasFiscais().GetItem(0).NFe();
  TCli e = DM->PegaDadosEmi(Int(cdsNot, "NotFil"));
  TEmit& m = n.Emit;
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
  m.CRT = e.CRT == "1" ? crtSimplesNacional : e.CRT == "2" ? crtSimplesExcessoReceita : crtRegimeNormal;
  // Whoever the installation allows to fetch every note (NFe.ini [Emissao] AutXML).
  std::string aut = SoNumeros(ConfigNFe("Emissao", "AutXML"));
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
  d.IE = ie == "ISENTO" ? "" : ie;
  d.indIEDest = ie == "ISENTO" ? inIsento : Txt(c, "NotCnt") == "S" ? inContribuinte : inNaoContribuinte;
  d.ISUF.clear();
  d.xNome = Txt(c, "NotRaz");
  d.EnderDest.fone = SoNumeros(Txt(c, "NotTel"));
  d.EnderDest.CEP = Numerico(Txt(c, "NotCep"), "CEP do destinatário");
  d.EnderDest.xLgr = Txt(c, "NotEnd");
  d.EnderDest.nro = Txt(c, "NotEndNum");
  d.EnderDest.xCpl.clear();
  d.EnderDest.xBairro = Txt(c, "NotBai");
  d.EnderDest.cMun = Numerico(Txt(c, "NotMunIBGE"), "Município do destinatário");
  d.EnderDest.xMun = Txt(c, "NotMun");
  d.EnderDest.UF = Txt(c, "NotEst");
  d.EnderDest.cPais = Numerico(Txt(c, "NotNacIBGE"), "País do destinatário");
  d.EnderDest.xPais = Txt(c, "NotNac");
  return 0;
}

int TFManNfe::GeraDetalhes() {
  Status("CONFIGURANDO DETALHES");
  TNFe& n = NFE->NotasFiscais().GetItem(0).NFe();
  const bool fornecedor = emissao::DevolucaoFornecedor(Int(cdsCap, "NotNat"));
  const TdfCRT crt = n.Emit.CRT;
  Currency icmBas, icmVal, stBas, stVal, ipi, pis, cof, outros, credito, totTrib, ipiBasDev, ipiValDev, stBasDev,
      stValDev;
  bool ok = true;
  int nItem = 0;
  for (cdsIte.First(); !cdsIte.Eof(); cdsIte.Next()) {
    TDataSet& i = cdsIte;
    TDetCollectionItem& det = n.Det.New();
    nfe::TProd& p = det.Prod;
    TImposto& imp = det.Imposto;
    const std::string nome = "Ítem " + std::to_string(nItem + 1) + " (" + Trim(Txt(i, "PreDsc")) + ")";
    p.nItem = ++nItem;
    p.cProd = Trim(Txt(i, "NotCod"));
    std::string cba = Trim(Txt(i, "NotCbaTrib"));
    if (!(Ean13Valido(cba) || cba.size() == 8)) cba.clear();
    p.cEAN = p.cEANTrib = cba;
    p.xProd = Txt(i, "PreDsc");
    p.NCM = Trim(Txt(i, "PreNcm"));
    p.CEST = Trim(Txt(i, "PreCEST"));
    p.EXTIPI.clear();
    p.CFOP = Trim(Txt(i, "NotCFOP"));
    p.uCom = p.uTrib = Txt(i, "NotCUn");
    p.qCom = p.qTrib = C(Flt(i, "NotCQt"));
    p.vUnCom = p.vUnTrib = Flt(i, "NotCVl");
    p.vProd = C(Flt(i, "NotTot"));
    p.vFrete = p.vSeg = p.vDesc = p.vOutro = Currency();
    const bool nacional = Txt(i, "TipNac") == "S";
    double r = nacional ? Flt(i, "aliqnac") : Flt(i, "aliqimp");
    if (r == 0) r = nacional ? 38.04 : 43.05;
    imp.vTotTrib = C(TruncaDec(2, Flt(i, "NotTot") * r / 100));
    totTrib += imp.vTotTrib;

    // IPI: normal regime only
    if (crt == crtRegimeNormal && Flt(i, "NotIpiVal") != 0) {
      if (!fornecedor) {
        TIPI& t = imp.IPI;
        t.cEnq = Trim(Txt(i, "NotIpiEnq"));
        t.CST = StrToCstIpi(ok, Codigo(i, "NotIpiCod", 2));
        t.vBC = C(Flt(i, "NotIpiBas"));
        const std::string clc = Trim(Txt(i, "NotIpiClc"));
        if (clc == "%") {
          t.pIPI = C(Flt(i, "NotIpiAlq"));
        } else if (clc == "U") {
          if (Flt(i, "NotIpiAlq") == 0)
            throw Exception(nome + ": IPI por unidade sem valor por unidade; informe-o no painel de impostos");
          t.vUnid = C(Flt(i, "NotIpiAlq"));
          t.qUnid = C(Flt(i, "NotIpiVal") / Flt(i, "NotIpiAlq"));
        }
        t.vIPI = C(Flt(i, "NotIpiVal"));
        ipi += t.vIPI;
      } else {
        double bas = Flt(i, "NotIpiBasDev"), val = Flt(i, "NotIpiValDev");
        if (bas > 0) det.infAdProd += " Base IPI : " + Valor(bas) + "\r\n";
        if (val > 0) det.infAdProd += " Valor IPI : " + Valor(val) + "\r\n";
        p.vOutro += C(val);
        outros += C(val);
        ipiBasDev += C(bas);
        ipiValDev += C(val);
      }
    }

    TICMS& icms = imp.ICMS;
    icms.orig = StrToOrigemMercadoria(ok, Trim(Txt(i, "PreOri")).empty() ? "0" : Trim(Txt(i, "PreOri")));
    icms.modBC = dbiValorOperacao;
    icms.modBCST = dbisMargemValorAgregado;
    icms.pRedBC = C(Flt(i, "NotIAlqRed"));
    icms.vBC = C(Flt(i, "NotIBas"));
    icms.pICMS = C(Flt(i, "NotIAlq"));
    icms.vICMS = C(Flt(i, "NotIImp"));
    if (crt != crtSimplesNacional) {
      icms.CST = StrToCSTIcms(ok, Codigo(i, "NotICst", 2));
      if (!fornecedor) {
        icms.pMVAST = C(Flt(i, "NotMva"));
        icms.pRedBCST = C(Flt(i, "NotISTRed"));
        icms.vBCST = C(Flt(i, "NotISTBas"));
        icms.pICMSST = C(Flt(i, "NotISTAlq"));
        icms.vBCSTRet = C(Flt(i, "NotISTRetBas"));
        icms.vICMSSTRet = C(Flt(i, "NotISTRetIcm"));
        icms.vICMSST = C(Flt(i, "NotISTImp"));
        stVal += icms.vICMSST;
        stBas += icms.vBCST;
      } else {
        double bas = Flt(i, "NotISTBasDev"), val = Flt(i, "NotISTValDev");
        if (bas > 0) det.infAdProd += " Base ICMS ST : " + Valor(bas) + "\r\n";
        if (val > 0) det.infAdProd += " Valor ICMS ST : " + Valor(val) + "\r\n";
        p.vOutro += C(val);
        outros += C(val);
        stBasDev += C(bas);
        stValDev += C(val);
      }
    } else {
      icms.CSOSN = StrToCSOSNIcms(ok, Codigo(i, "NotICst", 3));
      if (icms.CSOSN == csosn101) {
        icms.pCredSN = C(Flt(i, "NotIAlq"));
        icms.vCredICMSSN = C(Flt(i, "NotIImp"));
        credito += icms.vCredICMSSN;
      }
      icms.pMVAST = C(Flt(i, "NotMva"));
      icms.pRedBCST = C(Flt(i, "NotISTRed"));
      icms.vBCST = C(Flt(i, "NotISTBas"));
      icms.pICMSST = C(Flt(i, "NotISTAlq"));
      icms.vICMSST = C(Flt(i, "NotISTImp"));
      icms.vBCSTRet = C(Flt(i, "NotISTRetBas"));
      icms.vICMSSTRet = C(Flt(i, "NotISTRetIcm"));
      stVal += icms.vICMSST;
      stBas += icms.vBCST;
    }
    icmBas += icms.vBC;
    icmVal += icms.vICMS;

    imp.PIS.CST = StrToCstPis(ok, Codigo(i, "NotPCst", 2));
    imp.PIS.vBC = C(Flt(i, "NotPBas"));
    imp.PIS.pPIS = C(Flt(i, "NotPAlq"));
    imp.PIS.vPIS = C(Flt(i, "NotPImp"));
    imp.PIS.qBCProd = imp.PIS.vAliqProd = Currency();
    imp.COFINS.CST = StrToCstCofins(ok, Codigo(i, "NotCCst", 2));
    imp.COFINS.vBC = C(Flt(i, "NotCBas"));
    imp.COFINS.pCOFINS = C(Flt(i, "NotCAlq"));
    imp.COFINS.vCOFINS = C(Flt(i, "NotCImp"));
    imp.COFINS.qBCProd = imp.COFINS.vAliqProd = Currency();
    imp.PISST = TPISST{};
    imp.COFINSST = TCOFINSST{};
    pis += imp.PIS.vPIS;
    cof += imp.COFINS.vCOFINS;
  }

  TICMSTot& t = n.Total.ICMSTot;
  t.vBC = icmBas;
  t.vICMS = icmVal;
  t.vBCST = stBas;
  t.vST = stVal;
  t.vProd = C(Flt(cdsCap, "NotVco"));
  t.vFrete = t.vSeg = t.vDesc = t.vII = Currency();
  t.vIPI = ipi;
  t.vPIS = pis;
  t.vCOFINS = cof;
  t.vOutro = outros;
  t.vNF = t.vProd + t.vST + t.vIPI + t.vOutro;
  t.vTotTrib = totTrib;
  n.Total.ISSQNtot = TISSQNtot{};

  n.Transp.modFrete = StrToModalidadeFrete(ok, Trim(Txt(cdsCap, "NotFrtCod")).empty() ? "9" : Trim(Txt(cdsCap, "NotFrtCod")));
  n.Transp.Transporta = TTransporta{};

  std::string cpl;
  if (crt == crtSimplesNacional) {
    cpl = "Documento emitido por ME optante pelo Simples Nacional\r\nNao gera direio a credito fiscal de ISS e IPI";
    if (credito != Currency())
      cpl += "Permite o aproveitamento do credito de ICMS no valor de R$ " + FormatFloat("###,##0.00", credito.ToDouble()) +
             ", correspondente a aliquota de " + FormatFloat("##0.00", Flt(cdsCap, "NotAlqICM")) + ", nos termos " +
             " do artigo 23 da lei 123/2006.";
  }
  const std::pair<const char*, Currency> devolvidos[] = {{" Base de Calculo do IPI : R$ ", ipiBasDev},
                                                         {" Valor do IPI : R$ ", ipiValDev},
                                                         {" Base de Calculo do ICMS ST : R$ ", stBasDev},
                                                         {" Valor do ICMS ST : R$ ", stValDev}};
  for (auto [texto, v] : devolvidos)
    if (v > Currency()) cpl += std::string("\r\n") + texto + FormatFloat("###,###,##0.00", v.ToDouble());
  cpl += " " + Txt(cdsCap, "NotObs");
  n.InfAdic.infCpl = Trim(cpl);
  n.InfAdic.infAdFisco.clear();
  return 0;
}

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
    p.indPag = ipPrazo;
    p.tPag = fpCreditoLoja;
    p.vPag = n.Total.ICMSTot.vNF;
  }
  return 0;
}
