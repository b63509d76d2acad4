/*
 * Keeps the field layouts of the registers as compact text, parses them once into a sorted list
 * and answers lookups of a register or of one field's size. The checks of phones, area codes and
 * state registrations that follow clean what was typed and measure it against those same sizes, so
 * a limit is written in the table only. The checks return a message in Portuguese when they
 * refuse, and no message when they accept. The list is built at the first lookup and is not
 * changed afterwards.
 */
#include "platform/fiscal/leiaute_sped.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace sped {

namespace {

// Each register's fields after its code, in line order, as the published layout gives them:
// NAME (no size: an amount, a date or an open text), NAME:n (a free text of at most n
// characters), NAME:nc (a code, key, number or registration of at most n characters). A leading
// "*" marks the fields that name the document in a message. Fields after the last sized one are
// left out; so are registers without sized fields.
struct Texto {
  // The key callers look up, compared whole and by case. A suffix after "/" makes a separate entry
  // with its own field order: "E113" has CHV_NFE last, "E113/102" has it before COD_ITEM, and
  // asking for one never finds the other.
  const char* registro;
  // Fields separated by spaces, in the notation LeCampo reads. Both pointers refer to string
  // literals, so nothing here is owned or freed.
  const char* campos;
};

// Rows may stand in any order, since Monta sorts them, but the fields inside a row may not: Monta
// keeps their sequence, and an unsized field before a sized one holds its place. A row split over
// several literals needs the space at the end of each piece. Without it "COD_MUN:7c" and "IM" in
// 0000 would join as "COD_MUN:7cIM", losing the field IM and shifting those after it. Two rows
// must not share a key, as a lookup returns just one of them. The phone and registration checks
// read 0005 FONE and 0150 IE from here, so editing those sizes changes what they accept.
const Texto kLeiautes[] = {
    // ---- block 0 ----
    {"0000", "COD_VER:3c COD_FIN:1c DT_INI DT_FIN NOME:100 CNPJ:14c CPF:11c UF:2c IE:14c COD_MUN:7c "
             "IM SUFRAMA:9c IND_PERFIL:1c IND_ATIV:1c"},
    {"0002", "CLAS_ESTAB_IND:2c"},
    {"0005", "FANTASIA:60 CEP:8c END:60 NUM:10 COMPL:60 BAIRRO:60 FONE:11c FAX:11c"},
    {"0015", "UF_ST:2c IE_ST:14c"},
    {"0100", "NOME:100 CPF:11c CRC:15c CNPJ:14c CEP:8c END:60 NUM:10 COMPL:60 BAIRRO:60 FONE:11c "
             "FAX:11c EMAIL COD_MUN:7c"},
    {"0150", "*COD_PART:60c NOME:100 COD_PAIS:5c CNPJ:14c CPF:11c IE:14c COD_MUN:7c SUFRAMA:9c "
             "END:60 NUM:10 COMPL:60 BAIRRO:60"},
    {"0175", "DT_ALT NR_CAMPO:2c CONT_ANT:100"},
    {"0190", "*UNID:6c"},
    {"0200", "*COD_ITEM:60c DESCR_ITEM COD_BARRA COD_ANT_ITEM:60c UNID_INV:6c TIPO_ITEM:2c "
             "COD_NCM:8c EX_IPI:3c COD_GEN:2c COD_LST:5c ALIQ_ICMS CEST:7c"},
    {"0205", "DESCR_ANT_ITEM DT_INI DT_FIM COD_ANT_ITEM:60c"},
    {"0210", "COD_ITEM_COMP:60c"},
    {"0220", "UNID_CONV:6c"},
    {"0300", "*COD_IND_BEM:60c IDENT_MERC:1c DESCR_ITEM COD_PRNC:60c"},
    {"0400", "*COD_NAT:10c"},
    {"0450", "*COD_INF:6c"},
    {"0460", "*COD_OBS:6c"},
    {"0500", "DT_ALT COD_NAT_CC:2c IND_CTA:1c"},
    // ---- block B ----
    {"B020", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:3c *NUM_DOC:9c "
             "CHV_NFE:44c DT_DOC COD_MUN_SERV:7c VL_CONT VL_MAT_TERC VL_SUB VL_ISNT_ISS VL_DED_BC "
             "VL_BC_ISS VL_BC_ISS_RT VL_ISS_RT VL_ISS COD_INF_OBS:6c"},
    {"B025", "VL_CONT_P VL_BC_ISS_P ALIQ_ISS VL_ISS_P VL_ISNT_ISS_P COD_SERV:4c"},
    {"B030", "COD_MOD:2c SER:3c NUM_DOC_INI:9c NUM_DOC_FIN:9c DT_DOC QTD_CANC VL_CONT "
             "VL_ISNT_ISS VL_BC_ISS VL_ISS COD_INF_OBS:6c"},
    {"B035", "VL_CONT_P VL_BC_ISS_P ALIQ_ISS VL_ISS_P VL_ISNT_ISS_P COD_SERV:4c"},
    {"B350", "COD_CTD CTA_ISS CTA_COSIF:8c QTD_OCOR COD_SERV:4c VL_CONT VL_BC_ISS ALIQ_ISS VL_ISS "
             "COD_INF_OBS:6c"},
    {"B420", "VL_CONT VL_BC_ISS ALIQ_ISS VL_ISNT_ISS VL_ISS COD_SERV:4c"},
    {"B440", "IND_OPER:1c COD_PART:60c"},
    {"B460", "IND_DED:1c VL_DED NUM_PROC IND_PROC:1c PROC COD_INF_OBS:6c IND_OBR:1c"},
    {"B510", "IND_PROF:1c IND_ESC:1c IND_SOC:1c CPF:11c NOME:100"},
    // ---- block C ----
    {"C100", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:3c *NUM_DOC:9c "
             "CHV_NFE:44c DT_DOC DT_E_S VL_DOC IND_PGTO:1c VL_DESC VL_ABAT_NT VL_MERC IND_FRT:1c"},
    {"C105", "OPER:1c UF:2c"},
    {"C110", "COD_INF:6c"},
    {"C111", "NUM_PROC:15c IND_PROC:1c"},
    {"C112", "COD_DA:1c UF:2c"},
    {"C113", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c DT_DOC "
             "CHV_DOCe:44c"},
    {"C114", "COD_MOD:2c ECF_FAB:21c ECF_CX:3c NUM_DOC:9c"},
    {"C115", "IND_CARGA:1c CNPJ_COL:14c IE_COL:14c CPF_COL:11c COD_MUN_COL:7c CNPJ_ENTG:14c "
             "IE_ENTG:14c CPF_ENTG:11c COD_MUN_ENTG:7c"},
    {"C116", "COD_MOD:2c NR_SAT:9c CHV_CFE:44c NUM_CFE:6c"},
    {"C120", "COD_DOC_IMP:1c NUM_DOC_IMP:12c PIS_IMP COFINS_IMP NUM_ACDRAW:20c"},
    {"C140", "IND_EMIT:1c IND_TIT:2c DESC_TIT NUM_TIT QTD_PARC:2c"},
    {"C141", "NUM_PARC:2c"},
    {"C160", "COD_PART:60c VEIC_ID:7c QTD_VOL PESO_BRT PESO_LIQ UF_ID:2c"},
    {"C165", "COD_PART:60c VEIC_ID:7c COD_AUT NR_PASSE HORA:6c TEMPER QTD_VOL PESO_BRT PESO_LIQ "
             "NOM_MOT:60 CPF:11c UF_ID:2c"},
    {"C170", "NUM_ITEM:3c COD_ITEM:60c DESCR_COMPL QTD UNID:6c VL_ITEM VL_DESC IND_MOV:1c "
             "CST_ICMS:3c CFOP:4c COD_NAT:10c VL_BC_ICMS ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST "
             "VL_ICMS_ST IND_APUR:1c CST_IPI:2c COD_ENQ:3c VL_BC_IPI ALIQ_IPI VL_IPI CST_PIS:2c "
             "VL_BC_PIS ALIQ_PIS QUANT_BC_PIS ALIQ_PIS_R VL_PIS CST_COFINS:2c"},
    {"C171", "NUM_TANQUE:3c"},
    {"C173", "LOTE_MED QTD_ITEM DT_FAB DT_VAL IND_MED:1c TP_PROD:1c"},
    {"C174", "IND_ARM:1c"},
    {"C175", "IND_VEIC_OPER:1c CNPJ:14c UF:2c CHASSI_VEIC:17c"},
    {"C176", "COD_MOD_ULT_E:2c NUM_DOC_ULT_E:9c SER_ULT_E:3c DT_ULT_E COD_PART_ULT_E:60c "
             "QUANT_ULT_E VL_UNIT_ULT_E VL_UNIT_BC_ST CHAVE_NFE_ULT_E:44c NUM_ITEM_ULT_E:3c "
             "VL_UNIT_BC_ICMS_ULT_E ALIQ_ICMS_ULT_E VL_UNIT_LIMITE_BC_ICMS_ULT_E VL_UNIT_ICMS_ULT_E "
             "ALIQ_ST_ULT_E VL_UNIT_RES COD_RESP_RET:1c COD_MOT_RES:1c CHAVE_NFE_RET:44c "
             "COD_PART_NFE_RET:60c SER_NFE_RET:3c NUM_NFE_RET:9c ITEM_NFE_RET:3c COD_DA:1c"},
    {"C177", "COD_INF_ITEM:8c"},
    {"C177/selo", "COD_SELO_IPI:6c"},
    {"C178", "CL_ENQ:5c"},
    {"C180", "COD_RESP_RET:1c QUANT_CONV UNID:6c VL_UNIT_CONV VL_UNIT_ICMS_OP_CONV "
             "VL_UNIT_BC_ICMS_ST_CONV VL_UNIT_ICMS_ST_CONV VL_UNIT_FCP_ST_CONV COD_DA:1c"},
    {"C185", "NUM_ITEM:3c COD_ITEM:60c CST_ICMS:3c CFOP:4c COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c"},
    {"C190", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
             "VL_RED_BC VL_IPI COD_OBS:6c"},
    {"C195", "COD_OBS:6c"},
    {"C197", "COD_AJ:10c DESCR_COMPL_AJ COD_ITEM:60c"},
    {"C300", "COD_MOD:2c *SER:4c SUB:3c *NUM_DOC_INI:6c NUM_DOC_FIN:6c"},
    {"C320", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS:6c"},
    {"C321", "COD_ITEM:60c QTD UNID:6c"},
    {"C330", "COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c"},
    {"C350", "*SER:4c SUB_SER:3c *NUM_DOC:6c DT_DOC CNPJ_CPF:14c"},
    {"C370", "NUM_ITEM:3c COD_ITEM:60c QTD UNID:6c"},
    {"C380", "COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c VL_UNIT_CONV VL_UNIT_ICMS_NA_OPERACAO_CONV "
             "VL_UNIT_ICMS_OP_CONV VL_UNIT_ICMS_OP_ESTOQUE_CONV VL_UNIT_ICMS_ST_ESTOQUE_CONV "
             "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV VL_UNIT_ICMS_ST_CONV_REST VL_UNIT_FCP_ST_CONV_REST "
             "VL_UNIT_ICMS_ST_CONV_COMPL VL_UNIT_FCP_ST_CONV_COMPL CST_ICMS:3c CFOP:4c"},
    {"C390", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS:6c"},
    {"C400", "COD_MOD:2c ECF_MOD:20c *ECF_FAB:21c ECF_CX:3c"},
    {"C405", "DT_DOC CRO:3c CRZ:6c NUM_COO_FIN:9c"},
    {"C420", "COD_TOT_PAR:7c VLR_ACUM_TOT NR_TOT:2c"},
    {"C425", "COD_ITEM:60c QTD UNID:6c"},
    {"C430", "COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c VL_UNIT_CONV VL_UNIT_ICMS_NA_OPERACAO_CONV "
             "VL_UNIT_ICMS_OP_CONV VL_UNIT_ICMS_OP_ESTOQUE_CONV VL_UNIT_ICMS_ST_ESTOQUE_CONV "
             "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV VL_UNIT_ICMS_ST_CONV_REST VL_UNIT_FCP_ST_CONV_REST "
             "VL_UNIT_ICMS_ST_CONV_COMPL VL_UNIT_FCP_ST_CONV_COMPL CST_ICMS:3c CFOP:4c"},
    {"C460", "COD_MOD:2c COD_SIT:2c *NUM_DOC:9c DT_DOC VL_DOC VL_PIS VL_COFINS CPF_CNPJ:14c "
             "NOM_ADQ:60"},
    {"C465", "CHV_CFE:44c NUM_CCF:9c"},
    {"C470", "COD_ITEM:60c QTD QTD_CANC UNID:6c VL_ITEM CST_ICMS:3c CFOP:4c"},
    {"C480", "COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c VL_UNIT_CONV VL_UNIT_ICMS_NA_OPERACAO_CONV "
             "VL_UNIT_ICMS_OP_CONV VL_UNIT_ICMS_OP_ESTOQUE_CONV VL_UNIT_ICMS_ST_ESTOQUE_CONV "
             "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV VL_UNIT_ICMS_ST_CONV_REST VL_UNIT_FCP_ST_CONV_REST "
             "VL_UNIT_ICMS_ST_CONV_COMPL VL_UNIT_FCP_ST_CONV_COMPL CST_ICMS:3c CFOP:4c"},
    {"C490", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS COD_OBS:6c"},
    {"C495", "ALIQ_ICMS COD_ITEM:60c QTD QTD_CANC UNID:6c"},
    {"C500", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:4c SUB:3c "
             "COD_CONS:2c *NUM_DOC:9c DT_DOC DT_E_S VL_DOC VL_DESC VL_FORN VL_SERV_NT VL_TERC VL_DA "
             "VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST COD_INF:6c VL_PIS VL_COFINS TP_LIGACAO:1c "
             "COD_GRUPO_TENSAO:2c CHV_DOCe:44c FIN_DOCe:1c CHV_DOCe_REF:44c IND_DEST:1c "
             "COD_MUN_DEST:7c"},
    {"C510", "NUM_ITEM:3c COD_ITEM:60c COD_CLASS:4c QTD UNID:6c VL_ITEM VL_DESC CST_ICMS:3c "
             "CFOP:4c VL_BC_ICMS ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_REC:1c "
             "COD_PART:60c"},
    {"C590", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
             "VL_RED_BC COD_OBS:6c"},
    {"C595", "COD_OBS:6c"},
    {"C597", "COD_AJ:10c DESCR_COMPL_AJ COD_ITEM:60c"},
    {"C600", "COD_MOD:2c COD_MUN:7c *SER:4c SUB:3c COD_CONS:2c"},
    {"C601", "NUM_DOC_CANC:9c"},
    {"C610", "COD_CLASS:4c COD_ITEM:60c QTD UNID:6c VL_ITEM VL_DESC CST_ICMS:3c CFOP:4c"},
    {"C690", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC VL_BC_ICMS_ST "
             "VL_ICMS_ST COD_OBS:6c"},
    {"C700", "COD_MOD:2c *SER:4c *NRO_ORD_INI:9c NRO_ORD_FIN:9c DT_DOC_INI DT_DOC_FIN NOM_MEST:33c "
             "CHV_COD_DIG:32c"},
    {"C790", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
             "VL_RED_BC COD_OBS:6c"},
    {"C791", "UF:2c"},
    {"C800", "COD_MOD:2c COD_SIT:2c *NUM_CFE:6c DT_DOC VL_CFE VL_PIS VL_COFINS CNPJ_CPF:14c "
             "*NR_SAT:9c CHV_CFE:44c"},
    {"C810", "NUM_ITEM:3c COD_ITEM:60c QTD UNID:6c VL_ITEM CST_ICMS:3c CFOP:4c"},
    {"C815", "COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c"},
    {"C850", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS COD_OBS:6c"},
    {"C860", "COD_MOD:2c *NR_SAT:9c DT_DOC *DOC_INI:6c DOC_FIN:6c"},
    {"C870", "COD_ITEM:60c QTD UNID:6c CST_ICMS:3c CFOP:4c"},
    {"C880", "COD_MOT_REST_COMPL:5c QUANT_CONV UNID:6c"},
    {"C890", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS COD_OBS:6c"},
    // ---- block D ----
    {"D100", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:4c SUB:3c "
             "*NUM_DOC:9c CHV_CTE:44c DT_DOC DT_A_P TP_CT_e:1c CHV_CTE_REF:44c VL_DOC VL_DESC "
             "IND_FRT:1c VL_SERV VL_BC_ICMS VL_ICMS VL_NT COD_INF:6c COD_CTA COD_MUN_ORIG:7c "
             "COD_MUN_DEST:7c"},
    {"D110", "NUM_ITEM:3c COD_ITEM:60c"},
    {"D120", "COD_MUN_ORIG:7c COD_MUN_DEST:7c VEIC_ID:7c UF_ID:2c"},
    {"D130", "COD_PART_CONSG:60c COD_PART_RED:60c IND_FRT_RED:1c COD_MUN_ORIG:7c COD_MUN_DEST:7c "
             "VEIC_ID:7c VL_LIQ_FRT VL_SEC_CAT VL_DESP VL_PEDG VL_OUT VL_FRT UF_ID:2c"},
    {"D140", "COD_PART_CONSG:60c COD_MUN_ORIG:7c COD_MUN_DEST:7c IND_VEIC:1c VEIC_ID IND_NAV:1c"},
    {"D150", "COD_MUN_ORIG:7c COD_MUN_DEST:7c VEIC_ID VIAGEM IND_TFA:1c"},
    {"D160", "DESPACHO CNPJ_CPF_REM:14c IE_REM:14c COD_MUN_ORI:7c CNPJ_CPF_DEST:14c IE_DEST:14c "
             "COD_MUN_DEST:7c"},
    {"D161", "IND_CARGA:1c CNPJ_COL:14c IE_COL:14c COD_MUN_COL:7c CNPJ_ENTG:14c IE_ENTG:14c "
             "COD_MUN_ENTG:7c"},
    {"D162", "COD_MOD:2c SER:4c NUM_DOC:9c"},
    {"D170", "COD_PART_CONSG:60c COD_PART_RED:60c COD_MUN_ORIG:7c COD_MUN_DEST:7c OTM "
             "IND_NAT_FRT:1c VL_LIQ_FRT VL_GRIS VL_PDG VL_OUT VL_FRT VEIC_ID:7c UF_ID:2c"},
    {"D180", "NUM_SEQ IND_EMIT:1c CNPJ_EMIT:14c UF_EMIT:2c IE_EMIT:14c COD_MUN_ORIG:7c "
             "CNPJ_CPF_TOM:14c UF_TOM:2c IE_TOM:14c COD_MUN_DEST:7c COD_MOD:2c SER:4c SUB:3c "
             "NUM_DOC:9c"},
    {"D190", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS:6c"},
    {"D195", "COD_OBS:6c"},
    {"D197", "COD_AJ:10c DESCR_COMPL_AJ COD_ITEM:60c"},
    {"D300", "COD_MOD:2c *SER:4c SUB:3c *NUM_DOC_INI:6c NUM_DOC_FIN:6c CST_ICMS:3c CFOP:4c"},
    {"D301", "NUM_DOC_CANC:6c"},
    {"D310", "COD_MUN_ORIG:7c"},
    {"D350", "COD_MOD:2c ECF_MOD:20c *ECF_FAB:21c ECF_CX:3c"},
    {"D355", "DT_DOC CRO:3c CRZ:6c NUM_COO_FIN:6c"},
    {"D365", "COD_TOT_PAR:7c VLR_ACUM_TOT NR_TOT:2c"},
    {"D370", "COD_MUN_ORIG:7c"},
    {"D390", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ISSQN ALIQ_ISSQN VL_ISSQN VL_BC_ICMS "
             "VL_ICMS COD_OBS:6c"},
    {"D400", "COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:4c SUB:3c *NUM_DOC:6c"},
    {"D410", "COD_MOD:2c SER:4c SUB:3c NUM_DOC_INI:6c NUM_DOC_FIN:6c DT_DOC CST_ICMS:3c CFOP:4c"},
    {"D411", "NUM_DOC_CANC:6c"},
    {"D420", "COD_MUN_ORIG:7c"},
    {"D500", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:4c SUB:3c "
             "*NUM_DOC:9c DT_DOC DT_A_P VL_DOC VL_DESC VL_SERV VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS "
             "VL_ICMS COD_INF:6c VL_PIS VL_COFINS COD_CTA TP_ASSINANTE:1c"},
    {"D510", "NUM_ITEM:3c COD_ITEM:60c COD_CLASS:4c QTD UNID:6c VL_ITEM VL_DESC CST_ICMS:3c CFOP:4c "
             "VL_BC_ICMS ALIQ_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF IND_REC:1c COD_PART:60c"},
    {"D530", "IND_SERV:1c DT_INI_SERV DT_FIN_SERV PER_FISCAL:6c"},
    {"D590", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF "
             "VL_RED_BC COD_OBS:6c"},
    {"D600", "COD_MOD:2c COD_MUN:7c *SER:4c SUB:3c COD_CONS:2c"},
    {"D610", "COD_CLASS:4c COD_ITEM:60c QTD UNID:6c VL_ITEM VL_DESC CST_ICMS:3c CFOP:4c"},
    {"D690", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF "
             "VL_RED_BC COD_OBS:6c"},
    {"D695", "COD_MOD:2c *SER:4c *NRO_ORD_INI:9c NRO_ORD_FIN:9c DT_DOC_INI DT_DOC_FIN NOM_MEST:33c "
             "CHV_COD_DIG:32c"},
    {"D696", "CST_ICMS:3c CFOP:4c ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF "
             "VL_RED_BC COD_OBS:6c"},
    {"D697", "UF:2c"},
    // ---- block E ----
    {"E111", "COD_AJ_APUR:8c"},
    {"E112", "NUM_DA NUM_PROC:15c IND_PROC:1c"},
    {"E113", "COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c DT_DOC COD_ITEM:60c VL_AJ_ITEM "
             "CHV_NFE:44c"},
    {"E113/102", "COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c DT_DOC CHV_NFE:44c COD_ITEM:60c"},
    {"E115", "COD_INF_ADIC:8c"},
    {"E116", "COD_OR:3c VL_OR DT_VCTO COD_REC NUM_PROC:15c IND_PROC:1c PROC TXT_COMPL MES_REF:6c"},
    {"E200", "UF:2c"},
    {"E210", "IND_MOV_ST:1c"},
    {"E220", "COD_AJ_APUR:8c"},
    {"E230", "NUM_DA NUM_PROC:15c IND_PROC:1c"},
    {"E240", "COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c DT_DOC COD_ITEM:60c VL_AJ_ITEM "
             "CHV_NFE:44c"},
    {"E250", "COD_OR:3c VL_OR DT_VCTO COD_REC NUM_PROC:15c IND_PROC:1c PROC TXT_COMPL MES_REF:6c"},
    {"E300", "UF:2c"},
    {"E310", "IND_MOV_DIFAL:1c"},
    {"E311", "COD_AJ_APUR:8c"},
    {"E312", "NUM_DA NUM_PROC:15c IND_PROC:1c"},
    {"E313", "COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c CHV_DOCe:44c DT_DOC COD_ITEM:60c"},
    {"E316", "COD_OR:3c VL_OR DT_VCTO COD_REC NUM_PROC:15c IND_PROC:1c PROC TXT_COMPL MES_REF:6c"},
    {"E500", "IND_APUR:1c"},
    {"E510", "CFOP:4c CST_IPI:2c"},
    {"E530", "IND_AJ:1c VL_AJ COD_AJ:3c IND_DOC:1c"},
    {"E531", "COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c DT_DOC COD_ITEM:60c VL_AJ_ITEM "
             "CHV_NFE:44c"},
    // ---- block G ----
    {"G125", "*COD_IND_BEM:60c DT_MOV TIPO_MOV:2c VL_IMOB_ICMS_OP VL_IMOB_ICMS_ST VL_IMOB_ICMS_FRT "
             "VL_IMOB_ICMS_DIF NUM_PARC:3c"},
    {"G126", "DT_INI DT_FIN NUM_PARC:3c"},
    {"G130", "IND_EMIT:1c COD_PART:60c COD_MOD:2c *SERIE:3c *NUM_DOC:9c CHV_NFE_CTE:44c"},
    {"G140", "NUM_ITEM:3c COD_ITEM:60c QTDE UNID:6c"},
    // ---- block H ----
    {"H005", "DT_INV VL_INV MOT_INV:2c"},
    {"H010", "*COD_ITEM:60c UNID:6c QTD VL_UNIT VL_ITEM IND_PROP:1c COD_PART:60c"},
    {"H020", "CST_ICMS:3c"},
    // ---- block K ----
    {"K200", "DT_EST *COD_ITEM:60c QTD IND_EST:1c COD_PART:60c"},
    {"K210", "DT_INI_OS DT_FIN_OS *COD_DOC_OS:30c COD_ITEM_ORI:60c"},
    {"K215", "COD_ITEM_DES:60c"},
    {"K220", "DT_MOV COD_ITEM_ORI:60c COD_ITEM_DEST:60c"},
    {"K230", "DT_INI_OP DT_FIN_OP *COD_DOC_OP:30c COD_ITEM:60c"},
    {"K235", "DT_SAIDA COD_ITEM:60c QTD COD_INS_SUBST:60c"},
    {"K250", "DT_PROD COD_ITEM:60c"},
    {"K255", "DT_CONS COD_ITEM:60c QTD COD_INS_SUBST:60c"},
    {"K260", "*COD_OP_OS:30c COD_ITEM:60c"},
    {"K265", "COD_ITEM:60c"},
    {"K270", "DT_INI_AP DT_FIN_AP *COD_OP_OS:30c COD_ITEM:60c QTD_COR_POS QTD_COR_NEG ORIGEM:1c"},
    {"K275", "COD_ITEM:60c QTD_COR_POS QTD_COR_NEG COD_INS_SUBST:60c"},
    {"K280", "DT_EST *COD_ITEM:60c QTD_COR_POS QTD_COR_NEG IND_EST:1c COD_PART:60c"},
    {"K290", "DT_INI_OP DT_FIN_OP *COD_DOC_OP:30c"},
    {"K291", "COD_ITEM:60c"},
    {"K292", "COD_ITEM:60c"},
    {"K301", "COD_ITEM:60c"},
    {"K302", "COD_ITEM:60c"},
    // ---- block 1 ----
    {"1010", "IND_EXP:1c IND_CCRF:1c IND_COMB:1c IND_USINA:1c IND_VA:1c IND_EE:1c IND_CART:1c "
             "IND_FORM:1c IND_AER:1c IND_GIAF1:1c IND_GIAF3:1c IND_GIAF4:1c "
             "IND_REST_RESSARC_COMPL_ICMS:1c"},
    {"1100", "IND_DOC:1c *NRO_DE:14c DT_DE NAT_EXP:1c NRO_RE:12c DT_RE CHC_EMB:18c DT_CHC DT_AVB "
             "TP_CHC:2c PAIS:3c"},
    {"1105", "COD_MOD:2c *SERIE:3c *NUM_DOC:9c CHV_NFE:44c DT_DOC COD_ITEM:60c"},
    {"1110", "COD_PART:60c COD_MOD:2c SER:4c NUM_DOC:9c DT_DOC CHV_NFE:44c NR_MEMO QTD UNID:6c"},
    {"1200", "COD_AJ_APUR:8c"},
    {"1210", "TIPO_UTIL:4c NR_DOC VL_CRED_UTIL CHV_DOCe:44c"},
    {"1255", "COD_MOT_REST_COMPL:5c"},
    {"1300", "*COD_ITEM:60c"},
    {"1310", "NUM_TANQUE:3c"},
    {"1320", "NUM_BICO NR_INTERV MOT_INTERV:50 NOM_INTERV:30 CNPJ_INTERV:14c CPF_INTERV:11c"},
    {"1350", "*SERIE FABRICANTE:60 MODELO TIPO_MEDICAO:1c"},
    {"1360", "NUM_LACRE:20c"},
    {"1370", "NUM_BICO:3c COD_ITEM:60c NUM_TANQUE:3c"},
    {"1390", "COD_PROD:2c"},
    {"1400", "COD_ITEM_IPM:60c MUN:7c"},
    {"1500", "IND_OPER:1c IND_EMIT:1c COD_PART:60c COD_MOD:2c COD_SIT:2c *SER:4c SUB:3c COD_CONS:2c "
             "*NUM_DOC:9c DT_DOC DT_E_S VL_DOC VL_DESC VL_FORN VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS "
             "VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST COD_INF:6c VL_PIS VL_COFINS TP_LIGACAO:1c "
             "COD_GRUPO_TENSAO:2c"},
    {"1510", "NUM_ITEM:3c COD_ITEM:60c COD_CLASS:4c QTD UNID:6c VL_ITEM VL_DESC CST_ICMS:3c CFOP:4c "
             "VL_BC_ICMS ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_REC:1c COD_PART:60c"},
    {"1600", "COD_PART:60c"},
    {"1700", "COD_DISP:2c COD_MOD:2c *SER:4c SUB:3c *NUM_DOC_INI:12c NUM_DOC_FIN:12c NUM_AUT:60c"},
    {"1710", "NUM_DOC_INI:12c NUM_DOC_FIN:12c"},
    {"1900", "IND_APUR_ICMS:1c"},
    {"1921", "COD_AJ_APUR:8c"},
    {"1922", "NUM_DA NUM_PROC:15c IND_PROC:1c"},
    {"1923", "COD_PART:60c COD_MOD:2c SER:4c SUB:3c NUM_DOC:9c DT_DOC COD_ITEM:60c VL_AJ_ITEM "
             "CHV_DOCe:44c"},
    {"1925", "COD_INF_ADIC:8c"},
    {"1926", "COD_OR:3c VL_OR DT_VCTO COD_REC NUM_PROC:15c IND_PROC:1c PROC TXT_COMPL MES_REF:6c"},
};

// Reads one field of the notation. "*NUM_DOC:9c" gives the name NUM_DOC, size 9, content Codigo
// and identifica set; "NOME:100" gives size 100 and leaves the content at its default; "DT_INI"
// gives the name alone.
TCampoLeiaute LeCampo(std::string_view t) {
  TCampoLeiaute c;
  // The star goes first, so that the name stored is the one callers ask TamanhoCampo for.
  if (!t.empty() && t.front() == '*') {
    c.identifica = true;
    t.remove_prefix(1);
  }
  size_t dois = t.find(':');
  c.nome = std::string(t.substr(0, dois));
  // Has to return before the size is cut out: npos + 1 wraps to 0, and the whole name would then
  // be read as a size.
  if (dois == std::string_view::npos) return c;
  std::string_view tam = t.substr(dois + 1);
  // The letter is looked for at the very end of the field, after the digits; anything following it
  // would leave the field marked as free text.
  if (!tam.empty() && tam.back() == 'c') {
    c.conteudo = TConteudoCampo::Codigo;
    tam.remove_suffix(1);
  }
  // The copy gives atoi the terminating zero that a string_view does not promise. A size without
  // digits comes out as 0.
  c.tamanho = std::atoi(std::string(tam).c_str());
  return c;
}

// Expands the table into the list LeiauteRegistro searches. It is called from there alone, through
// a static that keeps the result.
std::vector<TLeiauteRegistro> Monta() {
  std::vector<TLeiauteRegistro> r;
  for (const Texto& t : kLeiautes) {
    TLeiauteRegistro l;
    l.registro = t.registro;
    std::string_view s = t.campos;
    while (!s.empty()) {
      size_t fim = s.find(' ');
      std::string_view campo = s.substr(0, fim);
      // Two spaces in a row yield an empty piece, which is skipped and does not count as a field.
      if (!campo.empty()) l.campos.push_back(LeCampo(campo));
      // One starred field is enough to mark the register as having something to name the document
      // with.
      if (!l.campos.empty() && l.campos.back().identifica) l.identifica = true;
      // After the last field there is no space to step over; going on with npos + 1 would remove
      // nothing and repeat that field forever.
      if (fim == std::string_view::npos) break;
      s.remove_prefix(fim + 1);
    }
    r.push_back(std::move(l));
  }
  // The binary search in LeiauteRegistro depends on this order, and both must compare the key in
  // the same way. A plain key sorts before its suffixed form: "C177", then "C177/selo".
  std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.registro < b.registro; });
  return r;
}

}  // namespace

// Finds a register by its exact key, or gives nullptr when the table has none. The pointer leads
// into the static list, so the caller must not delete it and may keep it while the program runs.
const TLeiauteRegistro* LeiauteRegistro(std::string_view registro) {
  // Built by the first caller; the language makes that initialisation happen once even when
  // several threads arrive together. Later calls only read.
  static const std::vector<TLeiauteRegistro> l = Monta();
  auto it = std::lower_bound(l.begin(), l.end(), registro,
                             [](const TLeiauteRegistro& a, std::string_view r) { return a.registro < r; });
  // lower_bound stops at the first key that is not smaller, which may be another register: "C172"
  // is not in the table and lands on "C173". Hence the comparison before the entry is handed out.
  return it != l.end() && it->registro == registro ? &*it : nullptr;
}

// Size of a field by its name, without the star: "0150" with "COD_PART" gives 60. An unknown
// register or field gives 0 and raises nothing, so a misspelt name in a caller turns into a limit
// of zero. If a name occurred twice in a register, the first would answer.
int TamanhoCampo(std::string_view registro, std::string_view campo) {
  if (const TLeiauteRegistro* l = LeiauteRegistro(registro))
    for (const TCampoLeiaute& c : l->campos)
      if (c.nome == campo) return c.tamanho;
  return 0;
}

namespace {

// 0300, 0500, 0800 and 0900: numbers of no area, dialled with their 0 wherever the caller is.
bool NaoGeografico(std::string_view t) {
  // Looks at the first four characters only; the length and the digits of the rest are left to
  // TelefoneAceito. The size test stands first because the others index up to t[3].
  return t.size() >= 4 && t[0] == '0' && (t[1] == '3' || t[1] == '5' || t[1] == '8' || t[1] == '9') && t[2] == '0' &&
         t[3] == '0';
}

// The area codes in use in Brazil.
bool DDDExiste(std::string_view t) {
  // Each code has a space on both sides, the first and the last too, because the search is for the
  // code with its spaces. A code added at either end of a piece has to keep them.
  static const char* const kDDD =
      " 11 12 13 14 15 16 17 18 19 21 22 24 27 28 31 32 33 34 35 37 38 41 42 43 44 45 46 47 48 49 51 53 54 55"
      " 61 62 63 64 65 66 67 68 69 71 73 74 75 77 79 81 82 83 84 85 86 87 88 89 91 92 93 94 95 96 97 98 99 ";
  // Takes a whole phone or a bare code, since just the first two characters count: "1132851234" is
  // looked up as " 11 ". Fewer than two characters are no code.
  return t.size() >= 2 && std::string_view(kDDD).find(" " + std::string(t.substr(0, 2)) + " ") != std::string_view::npos;
}

// Removes all leading zeros in place, so "0011" becomes "11" and a text of zeros alone becomes
// empty.
void TiraZeros(std::string& t) {
  size_t i = 0;
  while (i < t.size() && t[i] == '0') ++i;
  t.erase(0, i);
}

}  // namespace

// Reduces a phone as typed to area code and number, without judging it: letters and odd lengths
// pass through for TelefoneAceito to refuse. The order of the steps matters, as each one removes a
// prefix that would hide the next. "+55 (011) 3285-1234" becomes "5501132851234", loses the 55,
// then the 0, and ends as "1132851234".
std::string TelefoneSped(std::string_view texto) {
  // "+55 ...": what follows the country code is the phone, however many digits it has.
  const size_t inicio = texto.find_first_not_of(' ');
  // Only a plus that comes before everything but spaces counts as the sign of a country code. It
  // has to be noted here, because the loop below drops it from the text.
  const bool pais = inicio != std::string_view::npos && texto[inicio] == '+';
  std::string t;
  // Separators go, everything else stays. A letter is kept on purpose to be seen later: dropping
  // it would turn a phone followed by a note into a different number.
  for (char c : texto)
    if (c != ' ' && c != '(' && c != ')' && c != '-' && c != '.' && c != '+' && c != '/') t += c;
  // "0xx11 3285-1234": the carrier's two digits left for the caller to choose.
  if (t.size() > 3 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && (t[2] == 'x' || t[2] == 'X')) {
    // Takes off the 0 and both x, so "0xx1132851234" becomes "1132851234". What remains begins
    // with the area code, and it returns at once so that no other prefix is looked for.
    t.erase(0, 3);
    return t;
  }
  // "0800 772 1234" is the whole number, its 0 included.
  if (NaoGeografico(t)) return t;
  // "0" before the area code, "00" before the country: a prefix of the call, not of the phone.
  TiraZeros(t);
  // The size of FONE, 11, is the longest phone. It also decides below whether a leading 55 can be
  // a country code; were the field gone from the table this would be 0, and any phone beginning
  // with 55 would lose those digits.
  const size_t maior = static_cast<size_t>(TamanhoCampo("0005", "FONE"));
  // 55 is an area code as well as the country's, so without a plus only the length tells them
  // apart. "55 3221-1234" has 10 digits and stays whole; "55 11 3285-1234" has 12, more than 11,
  // and loses the 55. With a plus the 55 goes at any length, and only once: "+55 55 3221-1234"
  // keeps its area code.
  if ((pais || t.size() > maior) && t.compare(0, 2, "55") == 0) {
    t.erase(0, 2);
    // Asked again because the 55 hid it the first time: "+55 0800 772 1234" must keep the 0 that
    // the next step would strip.
    if (NaoGeografico(t)) return t;
    // "+55 (011) ...": the trunk 0 after the country code.
    TiraZeros(t);
  }
  return t;
}

namespace {

// ConfereTelefone, but for `telefone` left as read when refused.
std::string TelefoneAceito(std::string_view texto, std::string& telefone) {
  // Written before `texto` is read again for the message, so `texto` must not be a view of this
  // same string.
  telefone = TelefoneSped(texto);
  const size_t maior = static_cast<size_t>(TamanhoCampo("0005", "FONE"));
  const bool digitos = std::all_of(telefone.begin(), telefone.end(), [](char c) { return c >= '0' && c <= '9'; });
  // A blank box is accepted, as the phone may be left out. A text of separators alone, such as
  // "()", also cleans to nothing but is not blank, and goes on to the length check.
  if (telefone.empty() && texto.find_first_not_of(" ") == std::string_view::npos) return "";
  // Quotes the phone as it was typed, not as it was cleaned, so that the user recognises it.
  const std::string como = "o telefone \"" + std::string(texto) + "\" ";
  // Comes before the area code check, which would take "08" for an area and refuse it. Here the
  // length has to be exactly 11: "0800 772 1234" passes, one digit less does not.
  if (digitos && NaoGeografico(telefone))
    return telefone.size() == maior ? ""
                                    : como + "deve ter " + std::to_string(maior) + " algarismos, " +
                                          telefone.substr(0, 4) + " e o número";
  // Refuses a letter left by the cleaning as well as a wrong length. It also ensures that the next
  // line has only digits to look at.
  if (!digitos || telefone.size() < kMenorTelefone || telefone.size() > maior)
    return como + "deve ter DDD e número, " + std::to_string(kMenorTelefone) + " ou " + std::to_string(maior) +
           " algarismos (fora o 0 antes do DDD e o 55 do país)";
  // The last check, on a number already known to be well formed: "20 3285-1234" has a good length
  // and is refused for its 20.
  if (!DDDExiste(telefone)) return como + "tem o DDD " + telefone.substr(0, 2) + ", que não existe";
  return "";
}

}  // namespace

// What TelefoneAceito decides, plus one promise to the caller: after a refusal `telefone` is
// empty, so a bad number cannot be stored by someone who ignores the message. An empty `telefone`
// with no message means the box was blank.
std::string ConfereTelefone(std::string_view texto, std::string& telefone) {
  std::string e = TelefoneAceito(texto, telefone);
  if (!e.empty()) telefone.clear();
  return e;
}

// Checks an area code typed on its own and puts the clean one in `ddd`: "(011)" gives "11". Unlike
// the phone, a blank box is refused here, having no two digits.
std::string ConfereDDD(std::string_view texto, std::string& ddd) {
  // Cleared first so that every refusal leaves it empty. For the same reason `texto` must not be a
  // view of `ddd`.
  ddd.clear();
  std::string t;
  for (char c : texto)
    if (c != ' ' && c != '(' && c != ')') t += c;
  // Runs before the size test, which would otherwise refuse "011" for its three digits.
  TiraZeros(t);
  if (t.size() != 2 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "o DDD tem dois algarismos";
  if (!DDDExiste(t)) return "o DDD " + t + " não existe";
  ddd = t;
  return "";
}

std::string InscricaoSped(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (c != '.' && c != '-' && c != '/' && c != ' ') r += c;
  return r;
}

// Tests the length alone, after InscricaoSped has removed the punctuation; neither the digits nor
// the state's own format are looked at.
std::string ConfereInscricaoEstadual(std::string_view texto) {
  const std::string ie = InscricaoSped(texto);
  // Characters, not bytes, as the writer counts them.
  const auto caracteres =
      std::count_if(ie.begin(), ie.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  // The size of IE in register 0150, 14. Fourteen characters pass and fifteen are refused,
  // whatever points and dashes were typed among them.
  const int maior = TamanhoCampo("0150", "IE");
  if (caracteres <= maior) return "";  // "ISENTO" and the empty box among them
  return "Inscrição Estadual inválida: " + std::string(texto) + " (até " + std::to_string(maior) +
         " algarismos, ou ISENTO) !!!";
}

}  // namespace sped
