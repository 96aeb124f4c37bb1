#pragma once
// Installs the services of this folder where the lower folders reach them:
// the select conversion and the query-mode switches of the table section
// and the report attributes, and the criteria check of edit text in query
// mode.

void rfRegisterSqlServices();
