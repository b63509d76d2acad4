/*
 * Reads the XML text of an NF-e into a TNFe, group by group. TNFe::SetXMLString loads the text
 * into the TLeitor and calls LerXml, which runs the group readers in a fixed order. Each of them
 * first moves the TLeitor to a group with Achou and then asks for fields by tag, so a field read
 * depends on the last group cut. LerIdentificacao has to run first: it sets FVersao, which selects
 * the fields of each layout, and the ID that LerProtocolo compares. A missing Id or version raises
 * an exception, while lesser problems are gathered as alerts and the reading goes on.
 */
#include "nfe/nfer.h"

#include <limits>

#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// Compares with the ASCII digits directly, so neither the locale nor bytes above 127 matter. An
// empty text gives false, which is how a missing Id is caught.
bool TemDigito(std::string_view s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// The opening tag of the first infNFe element ("<infNFe" followed by a blank, ">" or "/"), up to
// its ">"; empty when the text has none.
std::string TagInfNFe(const std::string& texto) {
  std::size_t p = texto.find("<infNFe");
  while (p != std::string::npos) {
    // 7 is the length of "<infNFe", so this is the character right after the name.
    std::size_t depois = p + 7;
    if (depois < texto.size()) {
      char c = texto[depois];
      // Keeps longer names out: in "<infNFeSupl" the next character is "S" and the search moves
      // on. The cast is needed because char may be signed; a byte above 127 would then be negative
      // and pass for a blank.
      if (c == '>' || c == '/' || static_cast<unsigned char>(c) <= ' ') {
        // For <infNFe Id="x"> found at 0 the ">" is at 14, and 14 - 0 + 1 takes all 15 characters.
        // If the tag is never closed, everything up to the end of the text is taken.
        std::size_t fim = texto.find('>', depois);
        return texto.substr(p, fim == std::string::npos ? std::string::npos : fim - p + 1);
      }
    }
    p = texto.find("<infNFe", p + 1);
  }
  return std::string();
}

}  // namespace

// ---- field reads ----------------------------------------------------------------------------------

std::string TNFeR::Texto(std::string_view tag) { return FLeitor.rCampo(tcStr, tag).AsString(); }
// Differs from Texto only in the field type passed to rCampo, tcEsp in place of tcStr.
std::string TNFeR::Bruto(std::string_view tag) { return FLeitor.rCampo(tcEsp, tag).AsString(); }
int TNFeR::Inteiro(std::string_view tag) { return static_cast<int>(FLeitor.rCampo(tcInt, tag).AsInteger()); }
// Passes through an int on purpose, so leading zeros are lost: "007" comes back as "7".
std::string TNFeR::DigitosComoTexto(std::string_view tag) { return IntToStr(Inteiro(tag)); }
// Returns a TDecimal so that the same call can fill a Currency such as vDAR or a double such as
// qTotMes.
TNFeR::TDecimal TNFeR::Decimal(std::string_view tag) { return TDecimal(FLeitor.rCampo(tcDe4, tag)); }
TDateTime TNFeR::Data(std::string_view tag) { return FLeitor.rCampo(tcDat, tag).AsDateTime(); }
TDateTime TNFeR::DataHora(std::string_view tag) { return FLeitor.rCampo(tcDatHor, tag).AsDateTime(); }
TDateTime TNFeR::Hora(std::string_view tag) { return FLeitor.rCampo(tcHor, tag).AsDateTime(); }
// Besides answering, this moves the reader: later field reads come from the group found. Level 1
// cuts from the whole text and deeper levels from the group above, so a level 2 search needs its
// level 1 group cut first.
bool TNFeR::Achou(int nivel, std::string_view tag, int item) { return FLeitor.Extrair(nivel, tag, "", item); }
void TNFeR::Alertar(std::string texto) { FAlertas.Add(std::move(texto)); }

int TNFeR::InteiroDoTexto(const std::string& texto) {
  int64_t v = StrToInt(texto);
  // The text is parsed into 64 bits so that the range can be tested before narrowing: "3000000000"
  // is above 2147483647 and raises EConvertError, where a bare cast would give some other number.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw EConvertError("'" + texto + "' não é um valor inteiro válido");
  return static_cast<int>(v);
}

// ---- the reading order ----------------------------------------------------------------------------

bool TNFeR::LerXml() {
  // Clears what an earlier run reported, but not the document: a group absent from the XML keeps
  // whatever the TNFe held before.
  FAlertas.Clear();
  FMotivoProtocolo.clear();
  // First because it sets FVersao and infNFe.ID, and because its exceptions then come before any
  // other group has been changed.
  LerIdentificacao();
  LerIde();
  LerParticipantes();
  LerItens();
  LerTotal();
  LerTransp();
  LerCobr();
  LerPagamento();
  LerInfAdic();
  LerExportaCompraCana();
  LerAssinatura();
  // Needs infNFe.ID from the first step. Its outcome reaches the caller as an alert, not as a
  // failed read.
  LerProtocolo();
  // A file cut short still reads up to the cut; it must not pass for a whole document.
  if (FLeitor.Arquivo().find("</infNFe>") == std::string::npos)
    Alertar("O XML da NF-e está incompleto: falta o fim do grupo infNFe.");
  // The only value returned: a read that cannot go on leaves by exception, and a doubtful one
  // shows in the alerts.
  return true;
}

void TNFeR::LerIdentificacao() {
  // Decided once for the whole text: a single versao=" anywhere selects the double quote,
  // otherwise the single quote is used.
  FAspas = FLeitor.Arquivo().find("versao=\"") != std::string::npos ? '"' : '\'';

  // Id and versao are read from infNFe's own opening tag only: an Id or a versao of another
  // element (the protocol's infProt Id, the nfeProc's versao) never passes for the document's.
  FLeitor.SetGrupo(TagInfNFe(FLeitor.Arquivo()));
  NFe().infNFe.ID = FLeitor.rAtributo("Id=", "infNFe");
  // An Id without any digit, such as a bare "NFe", is refused just like an absent one.
  if (!TemDigito(NFe().infNFe.ID)) throw Exception("Não encontrei o atributo: Id");
  std::string versao = FLeitor.rAtributo("versao=", "infNFe");
  double v = 0;
  // The version must parse as a number before it is stored, since every layout decision below
  // rests on it.
  if (!TryStrToFloat(versao, v)) throw Exception("Não encontrei o atributo: versao");
  NFe().infNFe.SetVersao(v);
  // Taken back through Versao() and not from v, so that versao="0" is treated as 2.0 here exactly
  // as the model will report it.
  FVersao = NFe().infNFe.Versao();
  FLeitor.SetGrupo(FLeitor.Arquivo());   // the whole text, as a reader of the root would leave it
}

void TNFeR::LerIde() {
  TIde& ide = NFe().Ide;
  // Without the group nothing is assigned, so the fields keep the values they had; the other group
  // readers treat an absent group alike, except for dest.
  if (!Achou(1, "ide")) return;
  ide.cUF = Inteiro("cUF");
  int cNF = Inteiro("cNF");
  // Marks an absent or zero code with -2, so it differs from the model's initial 0; a code such as
  // 12345678 passes unchanged.
  ide.cNF = cNF == 0 ? -2 : cNF;
  ide.natOp = Texto("natOp");
  ide.indPag = Codigo(StrToIndicadorPagamento, "indPag");
  ide.modelo = Inteiro("mod");
  ide.serie = Inteiro("serie");
  ide.nNF = Inteiro("nNF");
  // Layouts below 3 give dates under dEmi and dSaiEnt plus a separate departure time; later ones
  // join date and time in dhEmi and dhSaiEnt. In the second branch hSaiEnt is left alone.
  if (FVersao < 3) {
    ide.dEmi = Data("dEmi");
    ide.dSaiEnt = Data("dSaiEnt");
    ide.hSaiEnt = Hora("hSaiEnt");
  } else {
    ide.dEmi = DataHora("dhEmi");
    ide.dSaiEnt = DataHora("dhSaiEnt");
  }
  ide.tpNF = Codigo(StrToTipoNFe, "tpNF");
  if (FVersao >= 3) ide.idDest = Codigo(StrToDestinoOperacao, "idDest");
  ide.cMunFG = Inteiro("cMunFG");
  ide.tpImp = Codigo(StrToTipoImpressao, "tpImp");
  ide.tpEmis = Codigo(StrToTipoEmissao, "tpEmis");
  ide.cDV = Inteiro("cDV");
  ide.tpAmb = Codigo(StrToTipoAmbiente, "tpAmb");
  ide.finNFe = Codigo(StrToFinalidadeNFe, "finNFe");
  if (FVersao >= 3) {
    ide.indFinal = Codigo(StrToConsumidorFinal, "indFinal");
    ide.indPres = Codigo(StrToPresencaComprador, "indPres");
  }
  ide.procEmi = Codigo(StrToProcessoEmissao, "procEmi");
  ide.verProc = Texto("verProc");
  ide.dhCont = DataHora("dhCont");
  ide.xJust = Texto("xJust");
  // Last, because reading the references moves the reader off ide and into each NFref.
  LerNFref();
}

void TNFeR::LerNFref() {
  // Cuts ide anew so that the level 2 search below starts from it, wherever the reader was left.
  if (!Achou(1, "ide")) return;
  // The fields come from the whole NFref element, whichever of its sub-groups holds them.
  LerRepetidos(NFe().Ide.NFref, 2, "NFref", [&](TNFrefCollectionItem& ref) {
    ref.refNFe = Bruto("refNFe");
    // Tests for the sub-group before reading its fields. refNF and refNFP share tags such as cUF,
    // AAMM and nNF, and both are searched in the whole NFref, so without the two tests one
    // reference would fill both records.
    if (!Trim(Bruto("refNF")).empty()) {
      ref.RefNF.cUF = Inteiro("cUF");
      ref.RefNF.AAMM = Bruto("AAMM");
      ref.RefNF.CNPJ = Bruto("CNPJ");
      ref.RefNF.modelo = Inteiro("mod");
      ref.RefNF.serie = Inteiro("serie");
      ref.RefNF.nNF = Inteiro("nNF");
    }
    if (!Trim(Bruto("refNFP")).empty()) {
      ref.RefNFP.cUF = Inteiro("cUF");
      ref.RefNFP.AAMM = Bruto("AAMM");
      ref.RefNFP.CNPJCPF = FLeitor.rCampoCNPJCPF();
      ref.RefNFP.IE = Bruto("IE");
      // The model is a code ("04" a producer's note, "01" a model 1 note): its digits as written.
      std::string mod;
      for (char c : Texto("mod"))
        if (c >= '0' && c <= '9') mod += c;
      // A model without any digit becomes "0", so the field is never empty once a refNFP has been
      // read.
      ref.RefNFP.modelo = mod.empty() ? "0" : mod;
      ref.RefNFP.serie = Inteiro("serie");
      ref.RefNFP.nNF = Inteiro("nNF");
    }
    ref.refCTe = Bruto("refCTe");
    ref.RefECF.modelo = Codigo(StrToECFModRef, "mod");
    ref.RefECF.nECF = Texto("nECF");
    ref.RefECF.nCOO = Texto("nCOO");
  });
}

namespace {

// The address of the issuer and of the addressee: an absent country reads as Brazil.
void LerEndereco(TLeitor& l, TEndereco& e) {
  // The same reads as TNFeR::Texto and TNFeR::Inteiro, repeated because this is a free function
  // working on the reader it is given. The caller must already have moved that reader to the
  // address group.
  auto texto = [&](std::string_view t) { return l.rCampo(tcStr, t).AsString(); };
  auto inteiro = [&](std::string_view t) { return static_cast<int>(l.rCampo(tcInt, t).AsInteger()); };
  e.xLgr = texto("xLgr");
  e.nro = texto("nro");
  e.xCpl = texto("xCpl");
  e.xBairro = texto("xBairro");
  e.cMun = inteiro("cMun");
  e.xMun = texto("xMun");
  e.UF = texto("UF");
  e.CEP = inteiro("CEP");
  e.cPais = inteiro("cPais");
  // Code and name are defaulted by separate tests, so a value present in the XML is never replaced
  // because the other one is missing.
  if (e.cPais == 0) e.cPais = 1058;
  e.xPais = texto("xPais");
  if (e.xPais.empty()) e.xPais = "BRASIL";
  e.fone = texto("fone");
}

}  // namespace

void TNFeR::LerParticipantes() {
  TNFe& nfe = NFe();
  if (Achou(1, "emit")) {
    TEmit& emit = nfe.Emit;
    emit.CNPJCPF = FLeitor.rCampoCNPJCPF();
    emit.xNome = Texto("xNome");
    emit.xFant = Texto("xFant");
    emit.IE = Texto("IE");
    emit.IEST = Texto("IEST");
    emit.IM = Texto("IM");
    emit.CNAE = Texto("CNAE");
    emit.CRT = Codigo(StrToCRT, "CRT");
    // Cuts emit again so that enderEmit is searched inside it, then narrows to the address. The
    // issuer's own fields have to be read before this point, because afterwards the reader stands
    // in the address.
    if (Achou(1, "emit") && Achou(2, "enderEmit")) LerEndereco(FLeitor, emit.EnderEmit);
  }

  if (Achou(1, "avulsa")) {
    TAvulsa& a = nfe.Avulsa;
    a.CNPJ = Texto("CNPJ");
    a.xOrgao = Texto("xOrgao");
    a.matr = Texto("matr");
    a.xAgente = Texto("xAgente");
    a.fone = Texto("fone");
    a.UF = Texto("UF");
    a.nDAR = Texto("nDAR");
    a.dEmi = Data("dEmi");
    a.vDAR = Decimal("vDAR");
    a.repEmi = Texto("repEmi");
    a.dPag = Data("dPag");
  }

  if (!Achou(1, "dest")) {
    // The one absent group that changes the model: the initial inContribuinte would otherwise
    // claim a contributor for a document with no addressee. The other Dest fields stay as they
    // were.
    nfe.Dest.indIEDest = inNaoContribuinte;
  } else {
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = FLeitor.rCampoCNPJCPF();
    // The gated fields are asked for from version 3 on only; a 2.00 document leaves them at their
    // former values.
    if (FVersao >= 3) dest.idEstrangeiro = Texto("idEstrangeiro");
    dest.xNome = Texto("xNome");
    if (FVersao >= 3) dest.indIEDest = Codigo(StrToindIEDest, "indIEDest");
    dest.IE = Texto("IE");
    dest.ISUF = Texto("ISUF");
    if (FVersao >= 3) dest.IM = Texto("IM");
    dest.Email = Texto("email");
    if (Achou(1, "dest") && Achou(2, "enderDest")) LerEndereco(FLeitor, dest.EnderDest);
  }

  // Pick-up and delivery places: no country default.
  auto lerLocal = [&](std::string_view tag, TLocal& l) {
    // Both places are passed as their common TLocal base, so one lambda fills either. An absent
    // place is left unchanged.
    if (!Achou(1, tag)) return;
    l.CNPJCPF = FLeitor.rCampoCNPJCPF();
    l.xNome = Texto("xNome");
    l.xLgr = Texto("xLgr");
    l.nro = Texto("nro");
    l.xCpl = Texto("xCpl");
    l.xBairro = Texto("xBairro");
    l.cMun = Inteiro("cMun");
    l.xMun = Texto("xMun");
    l.UF = Texto("UF");
    l.CEP = Inteiro("CEP");
    l.cPais = Inteiro("cPais");
    l.xPais = Texto("xPais");
    l.fone = Texto("fone");
    l.Email = Texto("email");
    l.IE = Texto("IE");
  };
  lerLocal("retirada", nfe.Retirada);
  lerLocal("entrega", nfe.Entrega);

  LerRepetidos(nfe.autXML, 1, "autXML", [&](auto& e) { e.CNPJCPF = FLeitor.rCampoCNPJCPF(); });
}

void TNFeR::LerTotal() {
  if (!Achou(1, "total")) return;
  TTotal& t = NFe().Total;
  // Each of the three blocks is cut from total before its fields are read. This matters because
  // ICMSTot and ISSQNtot both have vBC, vPIS, vCOFINS and vOutro, and a read from total itself
  // could not tell them apart.
  if (Achou(2, "ICMSTot")) {
    TICMSTot& i = t.ICMSTot;
    i.vBC = Decimal("vBC");
    i.vICMS = Decimal("vICMS");
    i.vICMSDeson = Decimal("vICMSDeson");
    i.vFCPUFDest = Decimal("vFCPUFDest");
    i.vICMSUFDest = Decimal("vICMSUFDest");
    i.vICMSUFRemet = Decimal("vICMSUFRemet");
    i.vFCP = Decimal("vFCP");
    i.vBCST = Decimal("vBCST");
    i.vST = Decimal("vST");
    i.vFCPST = Decimal("vFCPST");
    i.vFCPSTRet = Decimal("vFCPSTRet");
    i.vProd = Decimal("vProd");
    i.vFrete = Decimal("vFrete");
    i.vSeg = Decimal("vSeg");
    i.vDesc = Decimal("vDesc");
    i.vII = Decimal("vII");
    i.vIPI = Decimal("vIPI");
    i.vIPIDevol = Decimal("vIPIDevol");
    i.vPIS = Decimal("vPIS");
    i.vCOFINS = Decimal("vCOFINS");
    i.vOutro = Decimal("vOutro");
    i.vNF = Decimal("vNF");
    i.vTotTrib = Decimal("vTotTrib");
  }
  if (Achou(2, "ISSQNtot")) {
    TISSQNtot& i = t.ISSQNtot;
    i.vServ = Decimal("vServ");
    i.vBC = Decimal("vBC");
    i.vISS = Decimal("vISS");
    i.vPIS = Decimal("vPIS");
    i.vCOFINS = Decimal("vCOFINS");
    // Layout 2.00 documents stop at the five amounts above.
    if (FVersao >= 3) {
      i.dCompet = Data("dCompet");
      i.vDeducao = Decimal("vDeducao");
      i.vOutro = Decimal("vOutro");
      i.vDescIncond = Decimal("vDescIncond");
      i.vDescCond = Decimal("vDescCond");
      i.vISSRet = Decimal("vISSRet");
      i.cRegTrib = Codigo(StrToRegTribISSQN, "cRegTrib");
    }
  }
  if (Achou(2, "retTrib")) {
    TretTrib& r = t.retTrib;
    r.vRetPIS = Decimal("vRetPIS");
    r.vRetCOFINS = Decimal("vRetCOFINS");
    r.vRetCSLL = Decimal("vRetCSLL");
    r.vBCIRRF = Decimal("vBCIRRF");
    r.vIRRF = Decimal("vIRRF");
    r.vBCRetPrev = Decimal("vBCRetPrev");
    r.vRetPrev = Decimal("vRetPrev");
  }
}

void TNFeR::LerTransp() {
  if (!Achou(1, "transp")) return;
  TTransp& t = NFe().Transp;
  // The direct fields come first, while the reader still stands on transp; the blocks below each
  // move it to a sub-group. UF occurs in several of those, so it must be read with the right one
  // cut.
  t.modFrete = Codigo(StrToModalidadeFrete, "modFrete");
  t.vagao = Texto("vagao");
  t.balsa = Texto("balsa");
  if (Achou(2, "transporta")) {
    TTransporta& tr = t.Transporta;
    tr.CNPJCPF = FLeitor.rCampoCNPJCPF();
    tr.xNome = Texto("xNome");
    tr.IE = Texto("IE");
    tr.xEnder = Texto("xEnder");
    tr.xMun = Texto("xMun");
    tr.UF = Texto("UF");
  }
  if (Achou(2, "retTransp")) {
    TretTransp& r = t.retTransp;
    r.vServ = Decimal("vServ");
    r.vBCRet = Decimal("vBCRet");
    r.pICMSRet = Decimal("pICMSRet");
    r.vICMSRet = Decimal("vICMSRet");
    r.CFOP = Bruto("CFOP");
    // Uses the checked conversion, so an out-of-range code raises EConvertError and ends the read
    // instead of being narrowed.
    r.cMunFG = InteiroDoTexto(Texto("cMunFG"));
  }
  if (Achou(2, "veicTransp")) {
    t.veicTransp.placa = Texto("placa");
    t.veicTransp.UF = Texto("UF");
    t.veicTransp.RNTC = Texto("RNTC");
  }
  LerRepetidos(t.Reboque, 2, "reboque", [&](TreboqueCollectionItem& r) {
    r.placa = Texto("placa");
    r.UF = Texto("UF");
    r.RNTC = Texto("RNTC");
  });
  LerRepetidos(t.Vol, 2, "vol", [&](TVolCollectionItem& v) {
    v.qVol = Inteiro("qVol");
    v.esp = Texto("esp");
    v.marca = Texto("marca");
    v.nVol = Texto("nVol");
    v.pesoL = Decimal("pesoL");
    v.pesoB = Decimal("pesoB");
    // Has to stay last in the item: it moves the reader into the seals at level 3, and any volume
    // field read after it would be looked up there.
    LerRepetidos(v.Lacres, 3, "lacres", [&](auto& e) { e.nLacre = Texto("nLacre"); });
  });
}

void TNFeR::LerCobr() {
  if (!Achou(1, "cobr")) return;
  TCobr& c = NFe().Cobr;
  // fat and dup are cut out of the whole text.
  if (Achou(1, "fat")) {
    c.Fat.nFat = Texto("nFat");
    c.Fat.vOrig = Decimal("vOrig");
    c.Fat.vDesc = Decimal("vDesc");
    c.Fat.vLiq = Decimal("vLiq");
  }
  // Cuts each dup at level 1 for itself, so the result does not depend on whether fat was found.
  // Without cobr the method has already returned and neither is read.
  LerRepetidos(c.Dup, 1, "dup", [&](TDupCollectionItem& d) {
    d.nDup = Texto("nDup");
    d.dVenc = Data("dVenc");
    d.vDup = Decimal("vDup");
  });
}

void TNFeR::LerPagamento() {
  if (FVersao < 3) return;   // layout 2.00 has no payment group: the list stays as it was
  TpagCollection& pag = NFe().pag;
  // Names the element that stands for one payment. In 3.10 each pag is a payment, so two pag give
  // two items; in 4.00 a pag encloses the payments, so one pag with two detPag also gives two
  // items, plus one vTroco for both.
  std::string_view elemento = "pag";
  if (FVersao >= 4) {
    // Read while the reader stands on pag, because the change belongs to the group and not to any
    // detPag.
    if (Achou(1, "pag")) pag.vTroco = Decimal("vTroco");
    elemento = "detPag";
  }
  LerRepetidos(pag, 1, elemento, [&](TpagCollectionItem& p) {
    p.indPag = Codigo(StrToIndicadorPagamento, "indPag");
    p.tPag = Codigo(StrToFormaPagamento, "tPag");
    p.vPag = Decimal("vPag");
    // The payment's own fields are read above, before the reader narrows to card. When there is no
    // card, a new item keeps tiNaoInformado and its other initial card values.
    if (Achou(2, "card")) {
      p.tpIntegra = Codigo(StrTotpIntegra, "tpIntegra");
      p.CNPJ = Texto("CNPJ");
      p.tBand = Codigo(StrToBandeiraCartao, "tBand");
      p.cAut = Texto("cAut");
    }
  });
}

void TNFeR::LerInfAdic() {
  if (!Achou(1, "infAdic")) return;
  TInfAdic& i = NFe().InfAdic;
  i.infAdFisco = Texto("infAdFisco");
  i.infCpl = Texto("infCpl");
  // Generic because the taxpayer's and the tax office's notes are distinct item types that merely
  // share member names. xCampo is an attribute of the element just cut, xTexto a child element.
  auto lerObservacao = [&](auto& o) {
    o.xCampo = FLeitor.rAtributo("xCampo");
    o.xTexto = Texto("xTexto");
  };
  LerRepetidos(i.obsCont, 2, "obsCont", lerObservacao);
  LerRepetidos(i.obsFisco, 2, "obsFisco", lerObservacao);
  LerRepetidos(i.procRef, 2, "procRef", [&](TprocRefCollectionItem& p) {
    p.nProc = Texto("nProc");
    p.indProc = Codigo(StrToIndicadorProcesso, "indProc");
  });
}

void TNFeR::LerExportaCompraCana() {
  TNFe& nfe = NFe();
  if (Achou(1, "exporta")) {
    // The places of older and newer layouts are all asked for without a version test; the fields
    // whose tags the document lacks carry no value.
    nfe.exporta.UFembarq = Texto("UFEmbarq");
    nfe.exporta.xLocEmbarq = Texto("xLocEmbarq");
    nfe.exporta.UFSaidaPais = Texto("UFSaidaPais");
    nfe.exporta.xLocExporta = Texto("xLocExporta");
    nfe.exporta.xLocDespacho = Texto("xLocDespacho");
  }
  if (Achou(1, "compra")) {
    nfe.compra.xNEmp = Texto("xNEmp");
    nfe.compra.xPed = Texto("xPed");
    nfe.compra.xCont = Texto("xCont");
  }
  if (Achou(1, "cana")) {
    TCana& c = nfe.cana;
    c.safra = Texto("safra");
    c.ref = Texto("ref");
    // The totals are read before the two lists, whose items move the reader away from cana.
    c.qTotMes = Decimal("qTotMes");
    c.qTotAnt = Decimal("qTotAnt");
    c.qTotGer = Decimal("qTotGer");
    c.vFor = Decimal("vFor");
    c.vTotDed = Decimal("vTotDed");
    c.vLiqFor = Decimal("vLiqFor");
    LerRepetidos(c.fordia, 2, "forDia", [&](TForDiaCollectionItem& f) {
      // The day is an attribute of forDia and must be a number within the int range, or the whole
      // read stops with an exception.
      f.dia = InteiroDoTexto(FLeitor.rAtributo("dia"));
      f.qtde = Decimal("qtde");
    });
    LerRepetidos(c.deduc, 2, "deduc", [&](TDeducCollectionItem& d) {
      d.xDed = Texto("xDed");
      d.vDed = Decimal("vDed");
    });
  }
  if (Achou(1, "infRespTec")) {
    TinfRespTec& r = nfe.infRespTec;
    r.CNPJ = Texto("CNPJ");
    r.xContato = Texto("xContato");
    r.email = Texto("email");
    r.fone = Texto("fone");
    r.idCSRT = Inteiro("idCSRT");
    r.hashCSRT = Texto("hashCSRT");
  }
}

void TNFeR::LerAssinatura() {
  TSignature& s = NFe().signature;
  // Goes back to the whole text, since the previous step left the reader in some group and the
  // signature lies outside infNFe.
  FLeitor.SetGrupo(FLeitor.Arquivo());
  // The element name is part of the search text, so that a URI attribute of another element is not
  // taken.
  s.URI = FLeitor.rAtributo("Reference URI=");
  s.DigestValue = Texto("DigestValue");
  s.SignatureValue = Texto("SignatureValue");
  s.X509Certificate = Texto("X509Certificate");

  if (Achou(1, "infNFeSupl")) {
    TinfNFeSupl& supl = NFe().infNFeSupl;
    supl.qrCode = Texto("qrCode");
    // Takes the CDATA marks out as plain text, so the model holds the bare content and the writer
    // can decide on the wrapping.
    supl.qrCode = StringReplace(supl.qrCode, "<![CDATA[", "", false);
    supl.qrCode = StringReplace(supl.qrCode, "]]>", "", false);
    supl.urlChave = Texto("urlChave");
  }
}

void TNFeR::LerProtocolo() {
  // A document without a protocol gives no alert and leaves FMotivoProtocolo empty; only a
  // protocol with the wrong key sets it.
  if (!Achou(1, "protNFe")) return;
  // The protocol is the document's only when it carries the document's key; a protocol of
  // another document leaves this one not authorised, with the reason for the caller.
  std::string chave = Texto("chNFe");
  std::string_view id = NFe().infNFe.ID;
  // Drops the prefix only when it is there: "NFe" plus the key becomes the bare key, which is how
  // the protocol writes it. The view points into infNFe.ID, which must not change while it is in
  // use.
  if (id.substr(0, 3) == "NFe") id.remove_prefix(3);
  if (chave.empty() || chave != id) {
    // Kept in its own field as well as in the alerts, so a caller can tell this case from other
    // alerts without searching the text.
    FMotivoProtocolo = "O protocolo de autorização no XML é de outro documento (chave do protocolo: " +
                       (chave.empty() ? std::string("não informada") : chave) + "; chave da NF-e: " +
                       std::string(id) + "). A NF-e foi lida como não autorizada.";
    Alertar(FMotivoProtocolo);
    return;
  }
  TProcNFe& p = NFe().procNFe;
  // The reader still stands on protNFe, since nothing has moved it after the key was read. A new
  // step that calls Achou must come after these reads.
  p.tpAmb = Codigo(StrToTipoAmbiente, "tpAmb");
  p.verAplic = Texto("verAplic");
  p.chNFe = chave;
  p.dhRecbto = DataHora("dhRecbto");
  p.nProt = Texto("nProt");
  p.digVal = Texto("digVal");
  p.cStat = Inteiro("cStat");
  p.xMotivo = Texto("xMotivo");
  p.cMsg = Inteiro("cMsg");
  p.xMsg = Texto("xMsg");
}

// ---- the model's entry point ------------------------------------------------------------------------

std::string TNFe::SetXMLString(std::string_view xml) {
  // The reader works directly on this object, so if an exception leaves LerXml the groups read so
  // far stay changed. Read into a fresh TNFe and assign it afterwards where the old content must
  // survive a failure.
  TNFeR leitor(*this);
  // Text that is not UTF-8 came from a Windows-1252 system.
  leitor.Leitor().SetArquivo(IsValidUtf8(xml) ? std::string(xml) : Cp1252ToUtf8(xml));
  // Runs only after the text has been loaded. The result is ignored because failure comes as an
  // exception.
  leitor.LerXml();
  return leitor.ListaDeAlertas().Text();
}

}  // namespace nfe
