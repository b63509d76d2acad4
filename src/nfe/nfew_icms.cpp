// The item's tax group and its ICMS group, whose sub-group and fields follow the issuer's regime,
// the item's tax situation (CST or CSOSN) and the layout version.
#include "nfe/nfew.h"
#include "nfe/nfew_comum.h"

namespace nfe {

namespace {

// Writes the taxes of one item, first choosing between a service, which gets ISSQN, and goods,
// which get ICMS and import tax, and then adding the contributions common to both. For ICMS, the
// issuer's regime selects the CSOSN or the CST, and that code selects the sub-group and the runs
// of fields in it. The runs are lambdas over the same item, version and forcing flag, and their
// call order is the element order. An unusable code raises an alert and the writing goes on, so
// the opened groups are still closed.
bool Positivo(Currency c) { return c > Currency(); }

// Suffix of the ICMS sub-group of a CST ("ICMS" + suffix); empty when the layout has none.
std::string SufixoCST(TdfCSTIcms cst, bool v4) {
  // Situations 40, 41 and 50 share one group, and the CST field inside tells them apart: cst41
  // goes into ICMS40 with its own code. An empty suffix leaves the bare name "ICMS"; the codes
  // that get it raise an alert in GerarICMS.
  switch (cst) {
    case cst40:
    case cst41:
    case cst50: return "40";
    case cstPart10:
    case cstPart90: return "Part";
    case cstRep41: return "ST";
    case cstRep60: return v4 ? "ST" : "60";
    case cst45:
    case cstVazio:
    case cstICMSOutraUF:
    case cstICMSSN: return "";
    default: return CSTIcmsToStr(cst);
  }
}

}  // namespace

void TNFeW::GerarImposto(int i) {
  TGerador& g = Gerador;
  const TImposto& imp = NFe.Det[i].Imposto;
  g.wGrupo("imposto", "M01");
  g.wCampo(tcDe2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor aproximado total de tributos");
  // A filled ISSQN situation marks a service in any version. The service list code alone does so
  // only above 3.00: at 3.10 an item with just cListServ is a service, at 2.00 it is goods.
  bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                 (FVersaoNum > 3.00 + 1e-9 && !imp.ISSQN.cListServ.empty());
  if (servico) {
    // Before 3.00 a service item carries no IPI. Where it does, IPI comes ahead of ISSQN.
    if (nfew::Desde(FVersaoNum, 3.00)) GerarIPI(i);
    GerarISSQN(i);
  } else {
    GerarICMS(i);
    GerarIPI(i);
    GerarII(i);
  }
  GerarPIS(i);
  GerarPISST(i);
  GerarCOFINS(i);
  GerarCOFINSST(i);
  // The interstate share percentage is the only switch for this group; other ICMSUFDest values
  // without it are not written.
  if (Positivo(imp.ICMSUFDest.pICMSInterPart)) GerarICMSUFDest(i);
  g.wGrupo("/imposto");
}

void TNFeW::GerarICMS(int i) {
  TGerador& g = Gerador;
  const TICMS& ic = NFe.Det[i].Imposto.ICMS;
  const bool v4 = nfew::Desde(FVersaoNum, 4.00);
  // Forcing can be tied to one environment: fgtSomenteHomologacao has no effect on a production
  // document, and the default fgtNunca leaves F false.
  const TForcarGeracaoTag forcar = Opcoes.ForcarGerarTagRejeicao938;
  const TdfTipoAmbiente amb = NFe.Ide.tpAmb;
  // Rejection 938: the retained-substitution fields are written even when zero.
  const bool F = forcar == fgtSempre || (forcar == fgtSomenteProducao && amb == taProducao) ||
                 (forcar == fgtSomenteHomologacao && amb == taHomologacao);
  // In P and V, oc 1 writes the field even at zero and oc 0 leaves a zero out.
  auto P = [&](std::string_view id, std::string_view tag, Currency v, int oc, std::string_view d) {
    CampoPerc(id, tag, v, oc, d);
  };
  auto V = [&](std::string_view id, std::string_view tag, Currency v, int oc, std::string_view d) {
    CampoValor(id, tag, v, oc, d);
  };

  auto modBC = [&] {
    g.wCampo(tcStr, "N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(ic.modBC),
             "Modalidade de determinação da BC do ICMS");
  };
  // Percentages are written with the layout's decimals (four from 3.10 on) in every group,
  // pMVAST of ICMS90 and pRedBC of ICMSPart included: two would cut 33.3333 to 33.33.
  auto runST = [&] {
    g.wCampo(tcStr, "N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTToStr(ic.modBCST),
             "Modalidade de determinação da BC do ICMS ST");
    // Margin and reduction disappear at zero, whereas the base, rate and value of the substitution
    // stay.
    P("N19", "pMVAST", ic.pMVAST, 0, "Percentual da margem de valor Adicionado do ICMS ST");
    P("N20", "pRedBCST", ic.pRedBCST, 0, "Percentual da Redução de BC do ICMS ST");
    V("N21", "vBCST", ic.vBCST, 1, "Valor da BC do ICMS ST");
    P("N22", "pICMSST", ic.pICMSST, 1, "Alíquota do imposto do ICMS ST");
    V("N23", "vICMSST", ic.vICMSST, 1, "Valor do ICMS ST");
  };
  // ICMSPart (the partition variants of 10 and 90) has no poverty fund of the own operation.
  const bool partilha = ic.CST == cstPart10 || ic.CST == cstPart90;
  // One positive value opens the run and oc settles the fate of the others. With only vFCP at
  // 2.00, oc 1 also writes a zero base and a zero rate, while oc 0 writes vFCP alone.
  auto runFCP = [&](int oc) {
    if (!v4 || partilha || !(Positivo(ic.vBCFCP) || Positivo(ic.pFCP) || Positivo(ic.vFCP))) return;
    V("N17a", "vBCFCP", ic.vBCFCP, oc, "Valor da Base de Cálculo do FCP");
    P("N17b", "pFCP", ic.pFCP, oc, "Percentual do Fundo de Combate à Pobreza (FCP)");
    V("N17c", "vFCP", ic.vFCP, oc, "Valor do Fundo de Combate à Pobreza (FCP)");
  };
  // Unlike runFCP, this run does not exclude the partition variants, so ICMSPart can carry the
  // fund retained by substitution.
  auto runFCPST = [&](int oc) {
    if (!v4 || !(Positivo(ic.vBCFCPST) || Positivo(ic.pFCPST) || Positivo(ic.vFCPST))) return;
    V("N23a", "vBCFCPST", ic.vBCFCPST, oc, "Valor da Base de Cálculo do FCP retido por Substituição Tributária");
    P("N23b", "pFCPST", ic.pFCPST, oc, "Percentual do FCP retido por Substituição Tributária");
    V("N23d", "vFCPST", ic.vFCPST, oc, "Valor do FCP retido por Substituição Tributária");
  };
  // The starting version differs by group: at 3.00 a cst70 item writes its relieved tax, while
  // cst20, cst30 and cst90 wait for 3.10.
  auto runDES = [&](double desde) {
    if (!Positivo(ic.vICMSDeson) || !nfew::Desde(FVersaoNum, desde)) return;
    V("N27a", "vICMSDeson", ic.vICMSDeson, 1, "Valor do ICMS desonerado");
    g.wCampo(tcStr, "N28", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(ic.motDesICMS),
             "Motivo da desoneração do ICMS");
  };
  // With F set this holds even when all four values are zero, which is how the forced zeros reach
  // the document.
  auto retido = [&] {
    return Positivo(ic.vBCSTRet) || Positivo(ic.pST) || Positivo(ic.vICMSSubstituto) || Positivo(ic.vICMSSTRet) || F;
  };
  // Only the id of pST changes between the regimes, not its tag. At 4.00, a base of 100.00 and a
  // tax of 18.00 with the rest zero give vBCSTRet, a zero pST and vICMSSTRet; F adds a zero
  // vICMSSubstituto between the last two.
  auto runRET = [&](std::string_view idPST) {
    V("N26", "vBCSTRet", ic.vBCSTRet, 1, "Valor da BC do ICMS ST retido");
    if (v4) {
      P(idPST, "pST", ic.pST, 1, "Alíquota suportada pelo Consumidor Final");
      V("N26b", "vICMSSubstituto", ic.vICMSSubstituto, F ? 1 : 0, "Valor do ICMS próprio do Substituto");
    }
    V("N27", "vICMSSTRet", ic.vICMSSTRet, 1, "Valor do ICMS ST retido");
  };
  auto runFCPRET = [&](int oc, std::string_view idValor) {
    if (!(Positivo(ic.vBCFCPSTRet) || Positivo(ic.pFCPSTRet) || Positivo(ic.vFCPSTRet))) return;
    V("N27a", "vBCFCPSTRet", ic.vBCFCPSTRet, oc, "Valor da Base de Cálculo do FCP retido anteriormente por ST");
    P("N27b", "pFCPSTRet", ic.pFCPSTRet, oc, "Percentual do FCP retido anteriormente por Substituição Tributária");
    V(idValor, "vFCPSTRet", ic.vFCPSTRet, oc, "Valor do FCP retido por Substituição Tributária");
  };
  // The four effective fields go together: pICMSEfet alone at 18 also writes the other three as
  // zeros.
  auto runEFET = [&] {
    if (!(Positivo(ic.pRedBCEfet) || Positivo(ic.vBCEfet) || Positivo(ic.pICMSEfet) || Positivo(ic.vICMSEfet)))
      return;
    P("N34", "pRedBCEfet", ic.pRedBCEfet, 1, "Percentual de redução da base de cálculo efetiva");
    V("N35", "vBCEfet", ic.vBCEfet, 1, "Valor da base de cálculo efetiva");
    P("N36", "pICMSEfet", ic.pICMSEfet, 1, "Alíquota do ICMS efetiva");
    V("N37", "vICMSEfet", ic.vICMSEfet, 1, "Valor do ICMS efetivo");
  };
  // For the partition variants the answer is true whatever the data, so a blank UFST reaches the
  // generator as a required field.
  auto condPART = [&](bool variante) { return !ic.UFST.empty() || ic.pBCOp != Currency() || variante; };
  auto runPART = [&](bool variante) {
    if (!condPART(variante)) return;
    P("N25", "pBCOp", ic.pBCOp, 1, "Percentual da BC operação própria");
    g.wCampo(tcStr, "N24", "UFST", 2, 2, 1, ic.UFST, "UF para qual é devido o ICMS ST");
  };
  // Here pRedBC precedes vBC, while proprioOpcional puts it after. The groups differ in this
  // order, so the two runs cannot be merged.
  auto proprio = [&](bool comReducao) {
    modBC();
    if (comReducao) P("N14", "pRedBC", ic.pRedBC, 1, "Percentual da Redução de BC");
    V("N15", "vBC", ic.vBC, 1, "Valor da BC do ICMS");
    P("N16", "pICMS", ic.pICMS, 1, "Alíquota do imposto");
    V("N17", "vICMS", ic.vICMS, 1, "Valor do ICMS");
  };
  // Base or tax must be positive; a rate alone writes nothing.
  auto proprioOpcional = [&] {
    if (!(Positivo(ic.vBC) || Positivo(ic.vICMS))) return;
    modBC();
    V("N15", "vBC", ic.vBC, 1, "Valor da BC do ICMS");
    P("N14", "pRedBC", ic.pRedBC, 0, "Percentual da Redução de BC");
    P("N16", "pICMS", ic.pICMS, 1, "Alíquota do imposto");
    V("N17", "vICMS", ic.vICMS, 1, "Valor do ICMS");
  };
  auto origem = [&] {
    g.wCampo(tcStr, "N11", "orig", 1, 1, 1, OrigemMercadoriaToStr(ic.orig), "Origem da mercadoria");
  };

  g.wGrupo("ICMS", "N01");
  // Just one of the two codes is read: under crtSimplesNacional the CST is ignored, and under any
  // other regime the CSOSN is.
  if (NFe.Emit.CRT == crtSimplesNacional) {
    std::string sufixo = CSOSNIcmsToSufixoGrupo(ic.CSOSN), grupo = "ICMSSN" + sufixo;
    g.wGrupo(grupo, "N" + CSOSNIcmsToIdGrupo(ic.CSOSN));
    origem();
    g.wCampo(tcStr, "N12a", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(ic.CSOSN), "Código de Situação da Operação – SIMPLES NACIONAL");
    switch (ic.CSOSN) {
      case csosn101:
        P("N29", "pCredSN", ic.pCredSN, 1, "Alíquota aplicável de cálculo do crédito");
        V("N30", "vCredICMSSN", ic.vCredICMSSN, 1, "Valor crédito do ICMS que pode ser aproveitado");
        break;
      case csosn201:
        runST();
        // Zeros within the fund fields are dropped here, whereas 202 and 203 write all three once
        // one is positive.
        runFCPST(0);
        P("N29", "pCredSN", ic.pCredSN, 1, "Alíquota aplicável de cálculo do crédito");
        V("N30", "vCredICMSSN", ic.vCredICMSSN, 1, "Valor crédito do ICMS que pode ser aproveitado");
        break;
      case csosn202:
      case csosn203:
        runST();
        runFCPST(1);
        break;
      case csosn500:
        // With nothing retained and no forcing, the retained fields are skipped as a block.
        if (retido()) runRET("N26.1");
        if (v4) {
          runFCPRET(1, "N27d");
          runEFET();
        }
        break;
      case csosn900:
        proprioOpcional();
        if (Positivo(ic.vBCST) || Positivo(ic.vICMSST)) runST();
        runFCPST(1);
        // The credit rate decides for both fields; vCredICMSSN without pCredSN is left out.
        if (Positivo(ic.pCredSN)) {
          P("N29", "pCredSN", ic.pCredSN, 1, "Alíquota aplicável de cálculo do crédito");
          V("N30", "vCredICMSSN", ic.vCredICMSSN, 1, "Valor crédito do ICMS que pode ser aproveitado");
        }
        break;
      case csosnVazio:
        // The layout has no Simples Nacional group without a CSOSN: the document must not pass.
        g.wAlerta("N12a", "CSOSN", "Código de Situação da Operação – SIMPLES NACIONAL", nfew::kNenhumValor);
        break;
      // The remaining codes need nothing beyond orig and CSOSN.
      default:
        break;
    }
    g.wGrupo("/" + grupo);
  } else {
    std::string grupo = "ICMS" + SufixoCST(ic.CST, v4);
    g.wGrupo(grupo, "N" + CSTIcmsToIdGrupo(ic.CST));
    origem();
    g.wCampo(tcStr, "N12", "CST", 2, 2, 1, CSTIcmsToStr(ic.CST), "Tributação do ICMS");
    switch (ic.CST) {
      case cst00:
        proprio(false);
        // ICMS00 has no element for the fund's base, so runFCP, which would write vBCFCP, cannot
        // be used.
        if (v4 && (Positivo(ic.pFCP) || Positivo(ic.vFCP))) {
          P("N17b", "pFCP", ic.pFCP, 1, "Percentual do Fundo de Combate à Pobreza (FCP)");
          V("N17c", "vFCP", ic.vFCP, 1, "Valor do Fundo de Combate à Pobreza (FCP)");
        }
        break;
      case cst10:
      case cstPart10:
        modBC();
        V("N15", "vBC", ic.vBC, 1, "Valor da BC do ICMS");
        // A plain ICMS10 has no base reduction; the field belongs to the partition form, after
        // vBC.
        if (condPART(ic.CST == cstPart10)) P("N14", "pRedBC", ic.pRedBC, 0, "Percentual da Redução de BC");
        P("N16", "pICMS", ic.pICMS, 1, "Alíquota do imposto");
        V("N17", "vICMS", ic.vICMS, 1, "Valor do ICMS");
        runFCP(1);
        runST();
        runFCPST(1);
        runPART(ic.CST == cstPart10);
        break;
      case cst20:
        proprio(true);
        runFCP(1);
        runDES(3.10);
        break;
      case cst30:
        runST();
        runFCPST(1);
        runDES(3.10);
        break;
      case cst40:
      case cst41:
      case cst50:
        // Before 3.10 the relieved tax travels in vICMS with its reason; from 3.10 on only
        // vICMSDeson counts. The ids differ from those of runDES, hence the separate code.
        if (!nfew::Desde(FVersaoNum, 3.10)) {
          V("N17", "vICMS", ic.vICMS, 0, "Valor do ICMS");
          if (Positivo(ic.vICMS))
            g.wCampo(tcStr, "N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSToStr(ic.motDesICMS),
                     "Motivo da desoneração do ICMS");
        } else if (Positivo(ic.vICMSDeson)) {
          V("N13a", "vICMSDeson", ic.vICMSDeson, 1, "Valor do ICMS desonerado");
          g.wCampo(tcStr, "N13b", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(ic.motDesICMS),
                   "Motivo da desoneração do ICMS");
        }
        break;
      case cst51:
        // The base method is optional under deferral, but the other fields are written even at
        // zero. Nothing is calculated: 18.00 of operation tax fully deferred needs vICMSDif 18.00
        // and vICMS 0.00 already in the item.
        if (ic.modBC != dbiNenhum) modBC();
        P("N14", "pRedBC", ic.pRedBC, 1, "Percentual da Redução de BC");
        V("N15", "vBC", ic.vBC, 1, "Valor da BC do ICMS");
        P("N16", "pICMS", ic.pICMS, 1, "Alíquota do imposto");
        V("N16a", "vICMSOp", ic.vICMSOp, 1, "Valor do ICMS da Operação");
        P("N16b", "pDif", ic.pDif, 1, "Percentual do diferimento");
        V("N16c", "vICMSDif", ic.vICMSDif, 1, "Valor do ICMS diferido");
        V("N17", "vICMS", ic.vICMS, 1, "Valor do ICMS");
        runFCP(1);
        break;
      case cst60:
        // Below 2.00 the retained amounts are taken from the ordinary substitution fields. The
        // break leaves only the switch, so the closing tags still follow.
        if (!nfew::Desde(FVersaoNum, 2.00)) {
          V("N21", "vBCST", ic.vBCST, 1, "Valor da BC do ICMS ST");
          V("N23", "vICMSST", ic.vICMSST, 1, "Valor do ICMS ST");
          break;
        }
        if (retido()) runRET("N26a");
        if (v4) {
          runFCPRET(1, "N27d");
          runEFET();
        }
        break;
      case cst70:
        proprio(true);
        runFCP(1);
        runST();
        runFCPST(1);
        runDES(3.00);
        break;
      case cst90:
      case cstPart90:
        proprioOpcional();
        // With 0, zero fund fields are omitted; for cstPart90 the call writes nothing.
        runFCP(0);
        if (Positivo(ic.vBCST) || Positivo(ic.vICMSST)) runST();
        runFCPST(0);
        // The partition variant takes no relief fields, though it shares the rest of this case.
        if (ic.CST == cst90) runDES(3.10);
        runPART(ic.CST == cstPart90);
        break;
      case cstRep41:
      case cstRep60:
        // runRET does not fit here, because it makes pST required at 4.00 and this group leaves a
        // zero pST out unless F is set. The base, the retained tax and the destination pair are
        // written without any test.
        V("N26", "vBCSTRet", ic.vBCSTRet, 1, "Valor da BC do ICMS ST retido");
        if (v4) {
          P("N26a", "pST", ic.pST, F ? 1 : 0, "Alíquota suportada pelo Consumidor Final");
          V("N26b", "vICMSSubstituto", ic.vICMSSubstituto, F ? 1 : 0, "Valor do ICMS próprio do Substituto");
        }
        V("N27", "vICMSSTRet", ic.vICMSSTRet, 1, "Valor do ICMS ST retido");
        runFCPRET(0, "N27c");
        V("N31", "vBCSTDest", ic.vBCSTDest, 1, "Valor da BC do ICMS ST da UF destino");
        V("N32", "vICMSSTDest", ic.vICMSSTDest, 1, "Valor do ICMS ST da UF destino");
        runEFET();
        break;
      case cst80:
      case cst81:
      case cst45:
      case cstVazio:
      case cstICMSOutraUF:
      case cstICMSSN: {
        // No ICMS group of the NF-e layouts fits these situations: the document must not pass.
        std::string cst = CSTIcmsToStr(ic.CST);
        // The alert makes GerarXml return false, although the text still contains the group.
        if (cst.empty()) g.wAlerta("N12", "CST", "Tributação do ICMS", nfew::kNenhumValor);
        else g.wAlerta("N12", "CST", "Tributação do ICMS", std::string(nfew::kConteudoInvalido) + " [" + cst + "]");
        break;
      }
    }
    g.wGrupo("/" + grupo);
  }
  g.wGrupo("/ICMS");
}

}  // namespace nfe
