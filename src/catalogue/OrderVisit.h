#pragma once

#include <QString>

// The visit an order is stored with.
struct OrderVisit
{
    qint64 shopId = 0;
    QString outpatNum;
    qint64 patId = 0;
    qint64 doctorId = 0;
};
