#include "app/command.h"

#include <span>

#include "ground/callchain.h"
#include "ground/launch.h"
#include "table/dbcreate.h"

namespace qm {

namespace {

struct Field {
  const char* name;
  const char* type;
  int length;
  int decimals;
};

const Field kChequera[] = {
    {"numero", "n", 3, 0}, {"banco", "c", 40, 0},   {"cuenta", "c", 20, 0},
    {"folio", "n", 6, 0},  {"formato", "c", 10, 0},
};

const Field kBenefis[] = {
    {"numero", "n", 6, 0},
    {"nombre", "c", 50, 0},
};

const Field kCheques[] = {
    {"chequera", "n", 3, 0},   {"folio", "n", 6, 0},    {"fecha", "c", 10, 0},
    {"benefi", "c", 50, 0},    {"concep1", "c", 50, 0}, {"concep2", "c", 50, 0},
    {"concep3", "c", 50, 0},   {"importe", "n", 12, 2}, {"mimporte", "c", 20, 0},
    {"impletra", "c", 250, 0}, {"mfecha", "c", 11, 0},  {"fechalarga", "c", 50, 0},
    {"cuenta", "c", 200, 0},   {"status", "c", 10, 0},
};

// The tables in the order they are made, with the status text shown before each.
struct Table {
  const char* status;
  const char* file;
  std::span<const Field> fields;
};

const Table kTables[] = {
    {"Generando archivo de chequeras...", "chequera.dbf", kChequera},
    {"Generando archivo de beneficiarios...", "benefis.dbf", kBenefis},
    {"Generando archivo de cheques...", "cheques.dbf", kCheques},
};

// A fresh structure list for one table.
Value Campos(std::span<const Field> fields) {
  List CAMPOS;
  for (const Field& f : fields) {
    CAMPOS.push_back(Value(List{Value(f.name), Value(f.type), Value(f.length), Value(f.decimals)}));
  }
  return Value(std::move(CAMPOS));
}

}  // namespace

void CreateChequeTables(const std::function<void(const std::string&)>& setStatus,
                        const std::function<void()>& processMessages) {
  // The command is the body of the main form's TForm1::Button1Click, which
  // "Crear archivos" calls (app/win32/form1.cpp): the call chain names it so,
  // CLASS:METHOD in upper case, with this file's lines.
  QM_PROC("TFORM1:BUTTON1CLICK");
  auto status = [&](const char* text) {
    if (setStatus) setStatus(text);
  };
  auto pump = [&] {
    if (processMessages) processMessages();
  };

  for (const Table& table : kTables) {
    status(table.status);
    pump();
    if (Interrupted()) return;
    QM_LINE();
    DBCREATE(table.file, Campos(table.fields));
    if (Interrupted()) return;
  }
  status("Proceso terminado...");
}

}  // namespace qm
