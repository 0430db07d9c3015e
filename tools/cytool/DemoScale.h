#pragma once

#include "data/ServerConfig.h"

#include <QString>

class DemoVisits;
class TextCipher;

// Fills a central server with many made-up patients and visits, for measuring
// the record screens' queries: the demo clinic (id 1) holds most of them and
// four other clinics the rest; visits spread over this year and the three
// before, each patient's visits numbered in order. PostgreSQL receives the
// rows through COPY, the embedded server in one transaction.
struct ScaleRequest
{
    int patients = 0;
    int visits = 0;
};

struct ScaleOutcome
{
    int patients = 0;
    int visits = 0;
    QString error; // empty on success
};

ScaleOutcome fillAtScale(const ServerConfig &server, const TextCipher &cipher, DemoVisits &demo, ScaleRequest request);
