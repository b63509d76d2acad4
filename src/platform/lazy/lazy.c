/* The resolver behind the stubs of the libraries loaded on first use (cmake/LazyLib.cmake):
   loads the library the first time one of its functions is called and puts each function's
   address in the stubs' table, so the next calls of that function go straight to it. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

/* Laid out by the generated stubs. */
struct quirel_lazy_lib {
  const char* soname;
  const char* names;     /* the functions' names, one after another */
  const int* offsets;    /* where each name begins in `names` */
  void** table;          /* the stubs' jump table */
  void* handle;          /* the library, once loaded */
  long count;
};

/* Called by the stubs with every argument register saved; never returns without an address:
   a library or function that cannot be found ends the program, as a missing library did when
   it was loaded at start. Two threads may resolve the same function at once; both find the
   same address. */
__attribute__((visibility("hidden"))) void* quirel_lazy_resolve(struct quirel_lazy_lib* lib, unsigned index) {
  void* handle = __atomic_load_n(&lib->handle, __ATOMIC_ACQUIRE);
  if (!handle) {
    /* Global, as the libraries linked at start were: plug-ins that some of them load look for
       their symbols there. */
    handle = dlopen(lib->soname, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
      fprintf(stderr, "quirel: não foi possível carregar a biblioteca %s: %s\n", lib->soname, dlerror());
      abort();
    }
    __atomic_store_n(&lib->handle, handle, __ATOMIC_RELEASE);
  }
  const char* name = lib->names + lib->offsets[index];
  void* fn = dlsym(handle, name);
  if (!fn) {
    fprintf(stderr, "quirel: a biblioteca %s não tem a função %s\n", lib->soname, name);
    abort();
  }
  __atomic_store_n(&lib->table[index], fn, __ATOMIC_RELEASE);
  return fn;
}
