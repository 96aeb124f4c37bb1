#pragma once
// The binding step of a finished definition: every control's aggregates go
// into their scope lists and its dependencies into the dependency lists, and
// the groups' sort keys are bound.

// Registers the step with the definition's finishing steps.
void rfRegisterDefinitionBinding();
