#pragma once
// A database for the purchase tests: the data module on a database of its own at the newest
// schema, the branch that the fixtures' documents are addressed to, units, ICMS codes and a few
// products, the scripted driver answering the dialogs, and a folder for the XML files.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/banco/banco.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "purchases/support/nfe_compra.h"
#include "support/temp_folder.h"

namespace quirel::test {

class BancoCompras : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Exec("insert into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilCGC,FilCrt,FilAtu) values "
         "(1,'Mercado Sol Ltda','Mercado Sol','SOL','99888777000166','3','S'),"
         "(2,'Mercado Sol Bairro','Sol Bairro','BAIRRO','99888777000247','3','N')");
    Exec("replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('CX','CAIXA','N'),"
         "('KG','QUILO','P')");
    Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas) values (1,'TRIBUTADO','18',18,100),"
         "(2,'SUBSTITUIC','FF',0,100),(3,'ISENTO','II',0,100),(4,'REDUZIDO 1','09',18,50),"
         "(5,'TRIBUTADO','07',7,100)");
    Reconecta();
  }

  // A product with its stock row in branch 1.
  void Produto(int cod, const std::string& cba, const std::string& und = "UN", double vnd = 10, double lcr = 30,
               int imp = 1, const std::string& ncm = "10063021") {
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreLcr,PreImp,PreNcm,PreAtv) values (" +
         std::to_string(cod) + "," + cba + ",'PRODUTO " + std::to_string(cod) + "','" + und + "'," +
         std::to_string(vnd) + "," + std::to_string(lcr) + "," + std::to_string(imp) + ",'" + ncm + "','S')");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (" + std::to_string(cod) + ",1,0)");
  }

  // Writes the document into the work folder and returns the file's name.
  std::string Arquivo(const NFeCompra& n, const std::string& nome = "nota-nfe.xml") {
    std::string p = pasta_.Path() + "/" + nome;
    SaveFile(p, n.Xml());
    return p;
  }

  // Row counts of every table an import writes.
  std::string Contagens() {
    return Scalar("select concat((select count(*) from cdent000),'/',(select count(*) from cdent00d),'/',"
                  "(select count(*) from cdent00do),'/',(select count(*) from cdent00x),'/',"
                  "(select count(*) from cdfor00p),'/',(select count(*) from cdfor000),'/',"
                  "(select count(*) from cdpes000))");
  }

  // Runs `trabalho` on `n` workstations at once: forked processes, each with a data module on a
  // connection of its own, started together (the i-th `atrasoMs` x i later). Returns what each
  // one's work returned, in workstation order.
  std::vector<std::string> Estacoes(int n, const std::function<std::string(int)>& trabalho, int atrasoMs = 0) {
    int largada[2];
    if (::pipe(largada) != 0) return {};
    std::vector<int> saidas;
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      int p[2];
      if (::pipe(p) != 0) break;
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(p[0]);
        ::close(largada[1]);
        char c;
        while (::read(largada[0], &c, 1) > 0) {
        }   // the parent closing its end is the start
        if (atrasoMs > 0) ::usleep(static_cast<useconds_t>(atrasoMs) * 1000u * static_cast<useconds_t>(i));
        std::string r;
        try {
          auto dm = NovoModulo(false);
          DM = dm.get();
          r = trabalho(i);
        } catch (const std::exception& e) {
          r = std::string("exceção: ") + e.what();
        }
        for (std::size_t k = 0; k < r.size();) {
          const ssize_t w = ::write(p[1], r.data() + k, r.size() - k);
          if (w <= 0) break;
          k += static_cast<std::size_t>(w);
        }
        ::_exit(0);   // nothing of the parent's (its connections) is closed from here
      }
      ::close(p[1]);
      saidas.push_back(p[0]);
      pids.push_back(pid);
    }
    ::close(largada[0]);
    ::close(largada[1]);
    std::vector<std::string> r;
    for (int fd : saidas) {
      std::string s;
      char buf[4096];
      for (ssize_t k; (k = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(k));
      ::close(fd);
      r.push_back(s);
    }
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    return r;
  }

  TScriptedDriver drv_;
  TempFolder pasta_;
};

}  // namespace quirel::test
