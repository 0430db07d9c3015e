// 基础数据 / 中药数据 / AI数据 (the loading steps) — renders `ClinicSession`
#pragma once

#include <QFrame>

#include <array>
#include <functional>

class ClickLabel;
class QLabel;

// A loader of the start-up: true when its data is in memory. It may throw
// std::exception for data it cannot read.
using StartupLoader = std::function<bool()>;

// The loaders of the three announced steps, in their order.
struct StartupLoaders
{
    StartupLoader baseData; // the alias list of the local knowledge database
    StartupLoader herbData; // the clinic's price catalogue
    StartupLoader aiData;   // the syndrome table of the knowledge catalog
};

// The loading panel pnlLoadData: runs the three steps "基础数据", "中药数据" and
// "AI数据" in this order whatever the outcome of the previous one, marks each as
// done ("  √") or failed (a retry link), and stays visible while a step has failed.
class StartupLoadPanel : public QFrame
{
    Q_OBJECT
public:
    enum Step { BaseData, HerbData, AiData };
    static constexpr int Failed = 10;

    explicit StartupLoadPanel(QWidget *parent = nullptr);

    void setLoaders(StartupLoaders loaders);
    // Runs every step; hides the panel when all succeeded.
    void runAll();
    // Runs one step again (a click on its label); hides the panel when all are done.
    void retry(Step step);

    int tag(Step step) const;
    bool allDone() const;

private:
    struct StepState
    {
        QString name;
        ClickLabel *label = nullptr;
        StartupLoader loader;
    };
    enum class Outcome { Loaded, NotLoaded, Error };

    Outcome runLoader(StepState &step);
    void markLoaded(StepState &step);
    void hideWhenAllDone();

    QLabel *lblProUpt;
    ClickLabel *pnlLoadClose;
    std::array<StepState, 3> m_steps;
};
