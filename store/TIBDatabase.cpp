/*
 * Opens and closes the attachment that every registered transaction and data set relies on, and
 * reads the list of attached users.
 */
#include "store/TIBDatabase.h"

#include "store/TIBDataSet.h"
#include "store/TIBTransaction.h"

#include <array>
#include <ibase.h>

TIBDatabase::~TIBDatabase()
{
    Close();
}

void TIBDatabase::Open()
{
    if (Connected()) {
        return;
    }
    fb::ParameterBlock dpb(Firebird::IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, UserName);
    if (!Password.empty()) {
        dpb.String(isc_dpb_password, Password);
    }
    dpb.String(isc_dpb_lc_ctype, "WIN1254");
    dpb.Int(isc_dpb_sweep_interval, 20000);
    dpb.Int(isc_dpb_force_write, 1);

    fb::Status status;
    fb::Ref<Firebird::IProvider> provider(fb::Master()->getDispatcher());
    const fb::KeepSignalHandling signals;
    fb::Ref<Firebird::IAttachment> attachment(provider->attachDatabase(
        status.Get(), DatabaseName.c_str(), dpb.Length(), dpb.Buffer()));
    // attachment_ takes the new attachment only after the status has been checked.
    status.Check();
    attachment_ = std::move(attachment);
}

void TIBDatabase::Close() noexcept
{
    if (!attachment_) {
        return;
    }
    // Data sets close their cursors, transactions end, statements are freed, and only then is the
    // attachment detached, so nothing is left pointing into a detached connection.
    for (TIBDataSet* dataSet : dataSets_) {
        dataSet->Close();
    }
    for (TIBTransaction* transaction : transactions_) {
        transaction->EndAtClose();
    }
    for (TIBDataSet* dataSet : dataSets_) {
        dataSet->Unprepare();
    }
    fb::Status status;
    attachment_->detach(status.Get());
    // After a successful detach the reference is forgotten rather than released; Reset then clears
    // what remains.
    if (!status.Failed()) {
        attachment_.Forget();
    }
    attachment_.Reset();
}

Firebird::IAttachment* TIBDatabase::Attachment()
{
    if (!attachment_) {
        // Every prepare and execute reaches the attachment through here, so using a closed
        // connection raises DatabaseError.
        throw DatabaseError("Database not open", {});
    }
    return attachment_.get();
}

std::vector<std::string> TIBDatabase::UserNames()
{
    const unsigned char items[] = {isc_info_user_names, isc_info_end};
    std::vector<unsigned char> buffer(32000); // the wire protocol counts lengths in 16 bits
    fb::Status status;
    Attachment()->getInfo(status.Get(), sizeof items, items, static_cast<unsigned>(buffer.size()),
                          buffer.data());
    status.Check();

    // Clumps of: item, 2-byte length, then (for user names) 1-byte name length and the name.
    std::vector<std::string> names;
    std::size_t p = 0;
    while (p + 3 <= buffer.size() && buffer[p] == isc_info_user_names) {
        // Each clump's 2-byte length is low byte first; for example, item, then bytes 7 and 0,
        // then 6 and SYSDBA give one name and move p on by 10.
        const std::size_t length = buffer[p + 1] | (buffer[p + 2] << 8);
        const std::size_t start = p + 3;
        if (length > 0 && start + length <= buffer.size()) {
            // The name length is capped at the clump length less one so the copy stays inside the
            // clump.
            const std::size_t nameLength = std::min<std::size_t>(buffer[start], length - 1);
            names.emplace_back(reinterpret_cast<const char*>(&buffer[start + 1]), nameLength);
        }
        p = start + length;
    }
    return names;
}
