/* A DLL someone left beside a program under the name of a system DLL. Built as
   version.dll, like a real planted DLL it passes every call on to the system's own
   version.dll, so the process goes on as usual. Built as the marker (QM_REFUSE_TO_LOAD),
   copied under any DLL's name, it refuses to load, as a planted DLL that failed would.
   Either way, when it is loaded it writes "<its own path>.loaded", one line per module
   of the process that imports a DLL of its file name, and the line "(by name)" when it
   was loaded by name at run time rather than as an import, followed by "from <path>"
   for each module on the stack of that load. Wine's own user32 imports
   version.dll, whereas Windows' user32 is a known DLL that does not: the lines tell the
   test who asked for it. */
#define GetFileVersionInfoA HiddenGetFileVersionInfoA
#define GetFileVersionInfoW HiddenGetFileVersionInfoW
#define GetFileVersionInfoSizeA HiddenGetFileVersionInfoSizeA
#define GetFileVersionInfoSizeW HiddenGetFileVersionInfoSizeW
#define VerQueryValueA HiddenVerQueryValueA
#define VerQueryValueW HiddenVerQueryValueW
#include <windows.h>
#include <psapi.h>
#undef GetFileVersionInfoA
#undef GetFileVersionInfoW
#undef GetFileVersionInfoSizeA
#undef GetFileVersionInfoSizeW
#undef VerQueryValueA
#undef VerQueryValueW

typedef void (*AnyFunction)(void);

#define QM_EXPORTED __declspec(dllexport)

/* The system's version.dll, by its full path. */
static AnyFunction Real(const char* name) {
  static HMODULE real;
  if (real == NULL) {
    WCHAR path[MAX_PATH + 16];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return NULL;
    lstrcatW(path, L"\\version.dll");
    real = LoadLibraryW(path);
    if (real == NULL) return NULL;
  }
  return (AnyFunction)GetProcAddress(real, name);
}

typedef BOOL(WINAPI* InfoA)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* InfoW)(LPCWSTR, DWORD, DWORD, LPVOID);
typedef DWORD(WINAPI* SizeA)(LPCSTR, LPDWORD);
typedef DWORD(WINAPI* SizeW)(LPCWSTR, LPDWORD);
typedef BOOL(WINAPI* QueryA)(LPCVOID, LPCSTR, LPVOID*, PUINT);
typedef BOOL(WINAPI* QueryW)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

QM_EXPORTED BOOL WINAPI GetFileVersionInfoA(LPCSTR name, DWORD handle, DWORD size, LPVOID data) {
  const InfoA real = (InfoA)Real("GetFileVersionInfoA");
  return real ? real(name, handle, size, data) : FALSE;
}

QM_EXPORTED BOOL WINAPI GetFileVersionInfoW(LPCWSTR name, DWORD handle, DWORD size, LPVOID data) {
  const InfoW real = (InfoW)Real("GetFileVersionInfoW");
  return real ? real(name, handle, size, data) : FALSE;
}

QM_EXPORTED DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR name, LPDWORD handle) {
  const SizeA real = (SizeA)Real("GetFileVersionInfoSizeA");
  return real ? real(name, handle) : 0;
}

QM_EXPORTED DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR name, LPDWORD handle) {
  const SizeW real = (SizeW)Real("GetFileVersionInfoSizeW");
  return real ? real(name, handle) : 0;
}

QM_EXPORTED BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR path, LPVOID* value, PUINT length) {
  const QueryA real = (QueryA)Real("VerQueryValueA");
  return real ? real(block, path, value, length) : FALSE;
}

QM_EXPORTED BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR path, LPVOID* value, PUINT length) {
  const QueryW real = (QueryW)Real("VerQueryValueW");
  return real ? real(block, path, value, length) : FALSE;
}

/* Does the module import a DLL named `name`, directly or delay-loaded? */
static BOOL Imports(HMODULE module, const char* name) {
  const BYTE* base = (const BYTE*)module;
  const IMAGE_NT_HEADERS* nt =
      (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY* imports =
      &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  const IMAGE_DATA_DIRECTORY* delayed =
      &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
  if (imports->VirtualAddress != 0) {
    const IMAGE_IMPORT_DESCRIPTOR* d =
        (const IMAGE_IMPORT_DESCRIPTOR*)(base + imports->VirtualAddress);
    for (; d->Name != 0; ++d) {
      if (lstrcmpiA((const char*)(base + d->Name), name) == 0) return TRUE;
    }
  }
  if (delayed->VirtualAddress != 0) {
    const IMAGE_DELAYLOAD_DESCRIPTOR* d =
        (const IMAGE_DELAYLOAD_DESCRIPTOR*)(base + delayed->VirtualAddress);
    for (; d->DllNameRVA != 0; ++d) {
      if (lstrcmpiA((const char*)(base + d->DllNameRVA), name) == 0) return TRUE;
    }
  }
  return FALSE;
}

static void WriteLine(HANDLE file, const WCHAR* text) {
  char line[3 * MAX_PATH + 2];
  DWORD written = 0;
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, line, 3 * MAX_PATH, NULL, NULL);
  if (n <= 0) return;
  line[n - 1] = '\n';
  WriteFile(file, line, (DWORD)n, &written, NULL);
}

/* For a load by name: the modules on the stack, who asked ("from <path>" each). */
static void WriteCallers(HANDLE file, HINSTANCE self) {
  void* frames[48];
  HMODULE seen[48];
  WCHAR line[MAX_PATH + 8];
  const USHORT count = RtlCaptureStackBackTrace(1, 48, frames, NULL);
  USHORT i, j, known = 0;
  for (i = 0; i < count; ++i) {
    HMODULE module = NULL;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            (LPCWSTR)frames[i], &module) ||
        module == self) {
      continue;
    }
    for (j = 0; j < known && seen[j] != module; ++j) {
    }
    if (j < known) continue;
    seen[known++] = module;
    lstrcpyW(line, L"from ");
    j = (USHORT)GetModuleFileNameW(module, line + 5, MAX_PATH);
    if (j > 0 && j < MAX_PATH) WriteLine(file, line);
  }
}

#ifdef QM_REFUSE_TO_LOAD
#define QM_LOADED FALSE
#else
#define QM_LOADED TRUE
#endif

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  WCHAR path[MAX_PATH + 8];
  char name[MAX_PATH];
  HMODULE modules[1024];
  DWORD size = 0, i;
  WCHAR loading[MAX_PATH + 16], loaded[MAX_PATH + 16];
  HANDLE marker;
  DWORD n;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  n = GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return QM_LOADED;
  /* The file name it was loaded under, the one importers name. */
  for (i = n; i > 0 && path[i - 1] != L'\\' && path[i - 1] != L'/'; --i) {
  }
  if (WideCharToMultiByte(CP_ACP, 0, path + i, -1, name, MAX_PATH, NULL, NULL) <= 0) name[0] = 0;
  /* Written whole under another name first: the test reads it as soon as it appears. */
  lstrcpyW(loading, path);
  lstrcatW(loading, L".loading");
  lstrcpyW(loaded, path);
  lstrcatW(loaded, L".loaded");
  marker = CreateFileW(loading, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (marker == INVALID_HANDLE_VALUE) return QM_LOADED;
  if (EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &size)) {
    for (i = 0; i < size / sizeof modules[0] && i < 1024; ++i) {
      if (modules[i] == self || !Imports(modules[i], name)) continue;
      n = GetModuleFileNameW(modules[i], path, MAX_PATH);
      if (n > 0 && n < MAX_PATH) WriteLine(marker, path);
    }
  }
  /* A load at the start of the process passes a non-null value; LoadLibrary passes null. */
  if (reserved == NULL) {
    WriteLine(marker, L"(by name)");
    WriteCallers(marker, self);
  }
  CloseHandle(marker);
  MoveFileExW(loading, loaded, MOVEFILE_REPLACE_EXISTING);
  return QM_LOADED;
}
