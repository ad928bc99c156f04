#pragma once

#include "platform/Forms.h"

class QAction;
class TAction;
class TActionList;
class TDBText;
class TImage;
class TLabel;
class TLazGradient;
class TPanel;

// The program's own version, shown in the About window. It is the project
// version in the top-level CMakeLists.txt, which the package is named by too.
inline constexpr char SoftVersion[] = ZOLVIN_VERSION;

// The maker's web address shown in the About window. The example.org domain
// is reserved for documentation, so the text points at no third party until
// the real address replaces it here.
inline constexpr char SiteAddress[] = "zolvin.example.org";

// The About window: the logo, the program version, the version of the
// database (read by the main window each time it shows this window) and the
// maker's site.
class TfrmAbout : public TForm
{
public:
    TfrmAbout();

    QAction *MenuItem1;
    TPanel *Panel1;
    TLazGradient *LazGradient2;
    TImage *Image1;
    TPanel *Panel3;
    TLazGradient *LazGradient1;
    TLabel *Label2;
    TLabel *Label3;
    TLabel *Label4;
    TLabel *lSoftVersion;
    TLabel *lSite;
    TDBText *DBText1;
    TActionList *ActionList1;
    TAction *aOK;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeStrips();
    void aOkExecute();
};

extern TfrmAbout *frmAbout;
