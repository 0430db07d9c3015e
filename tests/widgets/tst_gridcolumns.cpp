// Column widths of a grid to and from the settings value, and emptying a grid.
#include "widgets/GridColumns.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

namespace {

QList<int> widthsOf(const QTableView &grid)
{
    QList<int> widths;
    for (int column = 0; column < grid.horizontalHeader()->count(); ++column)
        widths << grid.columnWidth(column);
    return widths;
}

} // namespace

class TestGridColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedWidthsApplied_data()
    {
        QTest::addColumn<QList<int>>("design");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("applied");
        const QList<int> design{42, 266, 96, 95};
        QTest::newRow("bad, too wide and -1 give 100") << design << "50,abc,400,-1" << QList<int>{50, 100, 100, 100};
        QTest::newRow("extra items ignored") << design.first(3) << "10,20,30,40,50" << QList<int>{10, 20, 30};
        QTest::newRow("missing items keep design") << design << "70" << QList<int>{70, 266, 96, 95};
        QTest::newRow("empty value keeps design") << design << "" << design;
    }
    void storedWidthsApplied()
    {
        QFETCH(QList<int>, design);
        QFETCH(QString, value);
        QFETCH(QList<int>, applied);
        QTableWidget grid(2, int(design.size()));
        for (int column = 0; column < design.size(); ++column)
            grid.setColumnWidth(column, design[column]);

        SetSgCol(value, &grid);
        QCOMPARE(widthsOf(grid), applied);

        // What is stored at closing gives the same widths back.
        QTableWidget reopened(2, int(design.size()));
        SetSgCol(GetSgCol(&grid), &reopened);
        QCOMPARE(widthsOf(reopened), applied);
    }

    void gridWithoutColumns()
    {
        QTableView grid;
        QCOMPARE(GetSgCol(&grid), QString());
        SetSgCol(QStringLiteral("10,20"), &grid);
        QCOMPARE(GetSgCol(&grid), QString());
    }

    void clearKeepsHeader()
    {
        QTableWidget grid(3, 2);
        grid.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("价格")});
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                grid.setItem(row, column, new QTableWidgetItem(QStringLiteral("x")));

        ClearSg(&grid, 5);
        QCOMPARE(grid.rowCount(), 5);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 2; ++column)
                QVERIFY(!grid.item(row, column));
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("价格"));

        ClearSg(&grid, 1);
        QCOMPARE(grid.rowCount(), 1);
    }
};

QTEST_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"
