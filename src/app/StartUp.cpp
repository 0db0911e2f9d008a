/*
 * Runs the retention work and turns a MaintenanceError into an error box, so that the start goes
 * on.
 */
#include "app/StartUp.h"

#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "ui/widgets/Environment.h"
#include "ui/widgets/Files.h"

void applyRetentionAtStartUp() {
    try {
        Maintenance::applyRetention(Files::safetyContext());
    } catch (const MaintenanceError& failure) {
        // The box has no owner because main() creates the screens later; setEnv() must have run
        // already.
        env().messages->typed(nullptr, MessageKind::Error, failure.message());
    }
}
