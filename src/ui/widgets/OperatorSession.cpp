/*
 * Keeps one copy of the operator's rights, tied to the archive location they were read for, and
 * sets controls by it. signIn fills the copy and signOut empties it; rights() reads the location
 * afresh at each call and asks the server again only when the copy is missing or belongs to
 * another location. has() and allow() go through rights(), so a control set by allow() changes
 * only when allow() is called again.
 */
#include "ui/widgets/OperatorSession.h"

#include <QVariant>
#include <QWidget>

#include "ui/widgets/Files.h"

namespace OperatorSession {

namespace {

const char kOwnHint[] = "valutivaOwnHint";
const char kOwnDescription[] = "valutivaOwnDescription";

// The rights read for the operator signed in, or for the role the location names when nobody
// signed in, with the location they were read for.
struct Kept {
    QString location;
    OperatorRights rights;
};

std::optional<Kept>& kept() {
    static std::optional<Kept> rights;
    return rights;
}

OperatorRights everything() {
    OperatorRights all;
    all.maySave = all.mayDelete = all.maySeeAudit = all.mayErase = true;
    return all;
}

}  // namespace

bool onServer() {
    return SurveyArchive::isServerLocation(Files::archive());
}

void signIn(const QString& name, const QString& password) {
    // The earlier operator goes first, so a refused sign-in leaves nobody signed in and no rights
    // of the former operator behind.
    signOut();
    const QString location = Files::archive();
    ArchiveOperator::signIn(location, name, password);
    try {
        kept() = Kept{location, ArchiveOperator::rights(location)};
    } catch (...) {
        // Signed in but with unreadable rights is not a state to stay in: the sign-in is undone
        // and the caller gets the error.
        signOut();
        throw;
    }
}

void signOut() noexcept {
    kept().reset();
    ArchiveOperator::signOut();
}

std::optional<QString> name() {
    return onServer() ? ArchiveOperator::signedIn() : std::nullopt;
}

OperatorRights rights() {
    const QString location = Files::archive();
    if (!SurveyArchive::isServerLocation(location)) return everything();
    if (kept() && kept()->location == location) return kept()->rights;
    // Nobody signed in (an administrator's location that names its role): the server says.
    // When it cannot be asked, the buttons stay on and the server answers each one.
    try {
        kept() = Kept{location, ArchiveOperator::rights(location)};
    } catch (const ArchiveError&) {
        // The fallback is kept like a real answer, so an unreachable server is not asked again for
        // each button. It lasts until a sign-in, a sign-out or a change of location.
        kept() = Kept{location, everything()};
    }
    return kept()->rights;
}

bool has(Right right) {
    const OperatorRights r = rights();
    switch (right) {
        case Right::Delete:
            return r.mayDelete;
        case Right::Erase:
            return r.mayErase;
        case Right::SeeAudit:
            return r.maySeeAudit;
    }
    return false;
}

QString whyNot(Right right) {
    switch (right) {
        case Right::Delete:
            return QStringLiteral(
                "Solo i responsabili (gruppo valutiva_responsabili del server) possono eliminare "
                "le schede.");
        case Right::Erase:
            return QStringLiteral(
                "Solo gli incaricati della privacy (gruppo valutiva_privacy del server) possono "
                "rendere anonimi i clienti, applicare il periodo di conservazione e ripristinare "
                "l'archivio.");
        case Right::SeeAudit:
            return QStringLiteral(
                "Solo i responsabili (gruppo valutiva_responsabili del server) possono vedere il "
                "registro delle operazioni.");
    }
    return {};
}

void allow(QWidget* control, Right right) {
    // The control's own texts are stored at the first call only. An empty tooltip still makes a
    // valid property, so a later call cannot mistake the reason set below for the control's own
    // hint.
    if (!control->property(kOwnHint).isValid()) {
        control->setProperty(kOwnHint, control->toolTip());
        control->setProperty(kOwnDescription, control->accessibleDescription());
    }
    const bool allowed = has(right);
    control->setEnabled(allowed);
    control->setToolTip(allowed ? control->property(kOwnHint).toString() : whyNot(right));
    control->setAccessibleDescription(allowed ? control->property(kOwnDescription).toString()
                                              : whyNot(right));
}

}  // namespace OperatorSession
