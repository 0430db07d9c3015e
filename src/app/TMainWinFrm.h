// 主窗口 — renders `ClinicSession`
#pragma once

#include "app/StartupLoadPanel.h"
#include "session/ClinicSession.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class ClickLabel;
class FunctionMenu;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

// The main window: a borderless frame with a top bar (version, knowledge
// lookup box, function menu, minimise, size toggle, close), the places where
// the patient bar, the consultation screen, the syndrome panel, the order pages
// and the option panels are docked, and the start-up loading of the data.
class TMainWinFrm : public QWidget
{
    Q_OBJECT
public:
    // Pages of pgOper, in the order of their tabs pnlPR1..pnlPr5.
    enum class OrderPage { FirstPad, SecondPad, PatentMedicine, Therapy, AssistedInquiry };
    // Pages of pg, in the order of the option titles pnlTit1..pnlTit7.
    enum class OptionPage { Zhusu, WZ, WenZhi, Sym, Tongue, Pulse, Gynecology };

    explicit TMainWinFrm(ClinicSession &session, QWidget *parent = nullptr);
    ~TMainWinFrm() override;

    // Places for the screens of the work area; each takes one call.
    void dockPatientBar(QWidget *bar);
    void dockConsultation(QWidget *screen);
    void dockSyndromePanel(QWidget *panel);
    void dockOrderPage(OrderPage page, QWidget *form);
    // The therapy scheme tree: shown over the syndrome panel while the therapy order is the current page.
    void dockSchemePanel(QWidget *panel);
    // The order tabs of the prescription bar (pnlPR1..pnlPr5).
    void setOrderTabCaption(OrderPage page, const QString &caption);
    void setOrderTabShown(OrderPage page, bool shown);
    void dockOptionPanel(OptionPage page, QWidget *panel);
    // The result list of the knowledge lookup, under the lookup box edtS.
    void dockLookupList(QWidget *list);
    // Runs once, in the start-up loading, before the data is loaded: creates and docks the screens.
    void addWorkAreaBuilder(std::function<void(TMainWinFrm &)> builder);
    void showOrderPage(OrderPage page);
    // Shows the knowledge lookup's list panel pnlS1 on top; Panel2Click hides it and empties edtS.
    void showLookupList();
    OrderPage currentOrderPage() const;

    void setStartupLoaders(StartupLoaders loaders);
    StartupLoadPanel *loadPanel() const { return pnlLoadData; }

    // The function menu pm; its entries come from the workstation's table.
    FunctionMenu *functionMenu() const { return pm; }
    void openFunctionMenu();

    // The action buttons of the prescription bar (imgBtnClear, imgBtnBL, imgBtnComp,
    // imgBtnPRT); one without an action says the function is not available yet.
    void setBarAction(const QString &buttonName, std::function<void()> action);

    // Places a dialog at the right edge of the main window, under the top bar.
    void placeAtRightEdge(QWidget *dialog) const;

    // Grids whose column widths are kept in section COLW when the program ends
    // (SetParamHerbLst and fmuCol; an absent grid stores an empty value).
    void rememberColumnWidths(const QString &key, QTableView *grid);

    // The reduced window: 80 % of the screen, centred, but never smaller than the
    // work area needs; the whole available area when the screen is smaller than that.
    static QRect reducedGeometry(const QRect &screen, const QRect &available);
    static constexpr QSize MinimumWorkSize{1280, 720};

Q_SIGNALS:
    // An option title clicked (pnlTit1Click ...): its page is shown right after.
    void optionPageOpened(TMainWinFrm::OptionPage page, const QString &className);
    // The text of the knowledge lookup box edtS changed.
    void lookupEdited(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar();
    void buildWorkArea();
    void buildMenu();
    void buildLookupPanel();
    void Init();
    void startupLoading();
    void placeOverlays();
    void storeColumnWidths() const;
    bool routeWheel(int delta);
    // 1 fills the work area, 2 is 80 % of the screen, centred.
    void setSizeState(int state);
    void toggleSize();
    void showOptionPage(OptionPage page);
    void Panel2Click();
    // Drawing routines of the work area.
    void SetTitBgColor(QObject *obj);
    void SetBgColor();
    QWidget *orderPageWidget(OrderPage page) const;
    void showSchemePanel(bool shown);
    QWidget *optionPageWidget(OptionPage page) const;

    ClinicSession &m_session;
    bool m_shown = false;
    bool m_workAreaBuilt = false;
    bool m_menuOpensOnHover = true;
    int m_sizeState = 1;
    QList<std::function<void(TMainWinFrm &)>> m_builders;
    QHash<QString, std::function<void()>> m_barActions;
    QHash<QString, QPointer<QTableView>> m_widthGrids;

    // Top bar.
    QWidget *pnlTop;
    QLabel *imgLogo;
    QLabel *lblVer;
    QLineEdit *edtS;
    QWidget *pnlS1;
    ClickLabel *Panel2;
    ClickLabel *pnlSet;
    ClickLabel *imgSet;
    ClickLabel *lblSet;
    ClickLabel *pnlMin;
    ClickLabel *pnlMAx;
    ClickLabel *imgMax;
    ClickLabel *imgNoraml;
    ClickLabel *pnlClose;
    FunctionMenu *pm;

    // Work area.
    QWidget *pnlMain;
    QWidget *pnlPat;
    QWidget *pnlAI;
    QWidget *pnlSyn;
    QWidget *pnlOpe = nullptr;
    QWidget *pnlPr;
    QWidget *pnlPrBar;
    QWidget *pnlPrCurr;
    QList<ClickLabel *> arrPnlPr;   // pnlPR1..pnlPr5
    QStackedWidget *pgOper;
    QWidget *pnlTitBar;
    QList<ClickLabel *> arrPnlTit;  // pnlTit1..pnlTit7
    QStackedWidget *pg;
    StartupLoadPanel *pnlLoadData;
};
