#pragma once

#include "core/archive/ArchiveOperator.h"
#include "core/archive/SurveyArchive.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

// Runs `operation` and turns a failure of the archive into the MaintenanceError that tells the
// user of it: the server's own message when it did not answer, the unfinished change's when the
// next access must finish it, otherwise that the archive could not be read or written.
template <typename F>
auto withArchiveFailuresTold(F&& operation) -> decltype(operation()) {
    using Kind = MaintenanceError::Kind;
    try {
        return operation();
    } catch (const ArchiveNotAllowed& e) {
        throw MaintenanceError(Kind::NotAllowed, SafetyTexts::kNotAllowed, e.what());
    } catch (const ArchiveServerUnreachable& e) {
        throw MaintenanceError(Kind::Access, SafetyTexts::kServerUnreachable, e.what());
    } catch (const ArchiveChangeUnfinished& e) {
        throw MaintenanceError(Kind::Unfinished, SafetyTexts::kUnfinished, e.what());
    } catch (const ArchiveError& e) {
        throw MaintenanceError(Kind::Access, SafetyTexts::kAccess, e.what());
    }
}
