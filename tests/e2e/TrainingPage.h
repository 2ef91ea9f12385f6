#pragma once

#include <QString>

// Scripts that use the training server's page as the pharmacist does.
namespace TrainingPage {

// The page's form, present once the page has loaded.
inline const QString Loaded = QStringLiteral("document.getElementById('send') !== null");

// One prescription for the registered patient ŞÜKRÜ ÇAĞLAR: two medicines (the first twice)
// and one injection, sent.
inline const QString SendPrescription =
    QStringLiteral("document.getElementById('bagkurno').value = '1234567890';"
                   "document.getElementById('alistar').value = '2024-01-15';"
                   "document.getElementById('rectar').value = '2024-01-14';"
                   "document.getElementById('bar0').value = '8699536090115';"
                   "document.getElementById('q1_0').value = '2';"
                   "document.getElementById('bar1').value = '8699546090025';"
                   "document.getElementById('eb0').value = '8680199010017';"
                   "document.getElementById('send').click();");

// Cancels the last prescription the page sent.
inline const QString CancelLast = QStringLiteral("document.getElementById('cancel').click();");

// What the page shows of the server's answer.
inline const QString Answer = QStringLiteral("document.getElementById('answer').textContent");

} // namespace TrainingPage
