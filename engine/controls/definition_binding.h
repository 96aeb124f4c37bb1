#pragma once
// The binding step of a finished definition: every control's aggregates go
// into their scope lists and its dependencies into the dependency lists, and
// the groups' sort keys are bound.

struct RFReportRecord;

// Binds a report's aggregates, dependencies and group sort keys; run when a
// definition is finished and again when a report is read from an image,
// whose image does not hold what binding makes.
void rfBindDefinition(RFReportRecord* report);
// Registers the step with the definition's finishing steps.
void rfRegisterDefinitionBinding();
