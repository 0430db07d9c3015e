/*
 * Runs three start-up loaders one after the other in the calling thread and shows the outcome of
 * each on its own label. The state of a step is the label's "tag" property: 0 counts as done,
 * Failed as not done, and allDone reads nothing else. setLoaders must come before runAll, since a
 * step without a loader counts as failed. A click on a label runs its step again through retry,
 * and the panel hides once no step is marked failed.
 */
#include "app/StartupLoadPanel.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcStartup, "cy.app.startup", QtWarningMsg)

StartupLoadPanel::StartupLoadPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlLoadData"));
    look::setRole(this, look::Role::Panel);
    setFixedSize(420, 210);

    lblProUpt = new QLabel(this);
    lblProUpt->setObjectName(QStringLiteral("lblProUpt"));
    lblProUpt->setFont(look::screenFont(16));

    pnlLoadClose = new ClickLabel(QStringLiteral("pnlLoadClose"), QStringLiteral("╳"), this);
    look::setRole(pnlLoadClose, look::Role::CloseButton);
    pnlLoadClose->setFixedSize(36, 36);
    connect(pnlLoadClose, &ClickLabel::clicked, this, &QWidget::hide);

    auto *header = new QHBoxLayout;
    header->addWidget(lblProUpt, 1);
    header->addWidget(pnlLoadClose, 0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 10, 16);
    layout->addLayout(header);

    // The order must match the Step enum: the index i picks the state here and is cast to a Step
    // for the retry.
    const std::array<std::pair<QString, QString>, 3> steps{{{QStringLiteral("lblReBaseData"), QStringLiteral("基础数据")},
                                                           {QStringLiteral("lblReHerb"), QStringLiteral("中药数据")},
                                                           {QStringLiteral("lblAI"), QStringLiteral("AI数据")}}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        StepState &step = m_steps[i];
        step.name = steps[i].second;
        step.label = new ClickLabel(steps[i].first, step.name, this);
        step.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        step.label->setFont(look::screenFont(16));
        step.label->setProperty("tag", 0);
        layout->addWidget(step.label);
        // i is captured by value; the loop variable is gone by the time of a click.
        connect(step.label, &ClickLabel::clicked, this, [this, i] { retry(Step(i)); });
    }
}

void StartupLoadPanel::setLoaders(StartupLoaders loaders)
{
    m_steps[BaseData].loader = std::move(loaders.baseData);
    m_steps[HerbData].loader = std::move(loaders.herbData);
    m_steps[AiData].loader = std::move(loaders.aiData);
}

void StartupLoadPanel::runAll()
{
    for (StepState &step : m_steps) {
        lblProUpt->setText(QStringLiteral("读取【%1】...").arg(step.name));
        // The loader blocks the event loop, so the text is painted now and not after the step.
        lblProUpt->repaint();
        switch (runLoader(step)) {
        case Outcome::Loaded:
            markLoaded(step);
            break;
        case Outcome::NotLoaded:
            // The caption stays plain here, while an exception also adds the retry words. Both set
            // the same tag, so both keep the panel open.
            step.label->setProperty("tag", Failed);
            break;
        case Outcome::Error:
            step.label->setText(step.name + QStringLiteral("读取失败[重新读取]"));
            step.label->setProperty("tag", Failed);
            break;
        }
    }
    setVisible(!allDone());
}

void StartupLoadPanel::retry(Step step)
{
    StepState &state = m_steps[step];
    // A retry that fails changes neither caption nor tag, so the label can be clicked again.
    if (runLoader(state) != Outcome::Loaded)
        return;
    markLoaded(state);
    hideWhenAllDone();
}

int StartupLoadPanel::tag(Step step) const { return m_steps[step].label->property("tag").toInt(); }

bool StartupLoadPanel::allDone() const
{
    // A step that has not run yet still has tag 0 and passes as done, so the answer says something
    // only after runAll.
    return std::all_of(m_steps.begin(), m_steps.end(),
                       [](const StepState &s) { return s.label->property("tag").toInt() != Failed; });
}

StartupLoadPanel::Outcome StartupLoadPanel::runLoader(StepState &step)
{
    if (!step.loader) {
        qCWarning(lcStartup) << "no loader for" << step.name;
        return Outcome::NotLoaded;
    }
    // An exception from one loader becomes an outcome, so runAll goes on with the next step. Only
    // std::exception and its subclasses are caught.
    try {
        return step.loader() ? Outcome::Loaded : Outcome::NotLoaded;
    } catch (const std::exception &error) {
        qCWarning(lcStartup) << step.name << "failed:" << error.what();
        return Outcome::Error;
    }
}

void StartupLoadPanel::markLoaded(StepState &step)
{
    step.label->setText(step.name + QStringLiteral("  √"));
    step.label->setProperty("tag", 0);
}

void StartupLoadPanel::hideWhenAllDone()
{
    if (allDone())
        hide();
}
