#pragma once
// Goods coming into a branch's stock (a processed purchase entry, a composite production): the
// weighted average cost and the statement that adds the units to the stock row, or makes the row
// when the branch has none for the product yet.
#include <string>

// The average over the units received at `custo` and the stock on hand (none when negative);
// with neither, the average stays.
double MedioPonderado(double estoque, double medio, double unidades, double custo);

// "update cdpre00e ..." adding `unidades` (or "insert into cdpre00e ..." when `temEstoque` is
// false), with `dados` (",PreUltCmp=...,PreCsm=...") as further columns.
std::string SqlEntradaEstoque(bool temEstoque, int cod, int fil, double unidades, const std::string& dados);
// The product (with `colunasProduto`, "p.PreCba," and the like, before the stock columns) and
// its stock row in the branch (EstCod null when it has none, PreCsm, PreQtd), read under a lock
// on both rows until the transaction ends: an average computed from them is written before any
// other workstation can read the same stock, so two entries of one product weigh each other in.
std::string SqlEstoqueTravado(const std::string& colunasProduto, int cod, int fil);
