#pragma once
// TFMstADB: the small window that names the step of the schema upgrade while the step runs.
#include <string>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TFMstADB : public TForm {
public:
  explicit TFMstADB(TComponent* owner = nullptr);

  TImage img{this, "img"};
  TPanel panTit{this, "panTit"};
  TPanel panIns{this, "panIns"};      // caption above the installed version
  TPanel panAtu{this, "panAtu"};      // caption above the current version
  TPanel panVrsIns{this, "panVrsIns"};
  TPanel panVrsAtu{this, "panVrsAtu"};

  // Shows the window (not modal) with the two versions and lets it paint once.
  void Fala(const std::string& instalada, const std::string& atual);
};

extern TFMstADB* FMstADB;
