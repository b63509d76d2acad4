# Libraries loaded on first use.
#
# Most of the shared libraries the program links serve work a clerk starts later, if at all:
# printing (CUPS), drawing reports and the DANFE (pango, cairo, barcodes, QR codes), the web
# services and mail (curl), signing (xmlsec), the camera (V4L2), the accountant's zip files.
# Loading them all, with the ones they pull in, when the program starts doubled the time to the
# login window. Instead, every function such a library exports gets a stub in our programs: a
# jump through a table whose entry first points at a resolver, which loads the library
# (dlopen by its soname) on the first call, looks the function up and puts it in the table, so
# later calls go straight through. The stubs are hidden symbols, so they serve only our own
# code; the libraries themselves link to each other as usual once loaded.
#
# Only functions can be reached this way: a library whose exported data we use must stay
# linked (the link then fails, naming the symbol). The stubs are x86-64 code; elsewhere the
# libraries are linked as before.
set(QUIREL_LAZY_LIBS curl cups pangocairo-1.0 pango-1.0 cairo gobject-2.0 zint qrencode v4l2
    xmlsec1 xmlsec1-openssl zip Qt6Charts)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  option(QUIREL_LAZY "Load the libraries of occasional work on first use" ON)
  if(QUIREL_LAZY)
    enable_language(ASM)
  endif()
else()
  set(QUIREL_LAZY OFF)
endif()

# quirel_lazy_stubs(<lib> <file>): the static library quirel_lazy_<lib> of stubs for every
# function the shared library <file> exports.
function(quirel_lazy_stubs lib file)
  if(TARGET quirel_lazy_${lib})
    return()
  endif()
  find_program(QUIREL_NM NAMES nm REQUIRED)
  find_program(QUIREL_OBJDUMP NAMES objdump REQUIRED)
  file(REAL_PATH ${file} real)
  execute_process(COMMAND ${QUIREL_OBJDUMP} -p ${real} OUTPUT_VARIABLE head RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT head MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "Sem o nome (soname) da biblioteca ${real}")
  endif()
  set(soname ${CMAKE_MATCH_1})
  execute_process(COMMAND ${QUIREL_NM} -D --defined-only --format=posix ${real}
                  OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Não foi possível ler os símbolos de ${real}")
  endif()
  # "name[@@VERSION] T address size": functions (T, W) and indirect functions (i), each name
  # once; names of older versions only (one @) are not what a new link would bind to.
  string(REGEX MATCHALL "[^\n]+" lines "${syms}")
  set(names)
  foreach(l ${lines})
    if(l MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@@[^ ]+)? [TWi] ")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(LENGTH names n)
  if(n EQUAL 0)
    message(FATAL_ERROR "A biblioteca ${real} não exporta funções")
  endif()

  set(stubs "")
  set(table "")
  set(strings "")
  set(offsets "")
  set(i 0)
  foreach(name ${names})
    math(EXPR off "${i} * 8")
    string(APPEND stubs
      "\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n\t.p2align 4\n"
      "${name}:\n\tendbr64\n\tjmp *.Ltabela+${off}(%rip)\n\t.size ${name}, .-${name}\n"
      ".Lr${i}:\n\tendbr64\n\tpushq $${i}\n\tjmp .Lcomum\n")
    string(APPEND table "\t.quad .Lr${i}\n")
    string(APPEND strings ".Ln${i}:\t.asciz \"${name}\"\n")
    string(APPEND offsets "\t.long .Ln${i} - .Lnomes\n")
    math(EXPR i "${i} + 1")
  endforeach()

  set(out ${CMAKE_BINARY_DIR}/lazy/${lib}.S)
  file(WRITE ${out}.tmp
"/* Stubs that load ${soname} on the first call of any of its functions (cmake/LazyLib.cmake). */
\t.text
\t.p2align 4
/* Entered by a jump with the function's index pushed over the caller's return address: keeps
   every register that may carry an argument (and %al, the vector count of a variadic call),
   asks quirel_lazy_resolve for the function and jumps to it with the caller's frame intact. */
.Lcomum:
\tpushq %rdi\n\tpushq %rsi\n\tpushq %rdx\n\tpushq %rcx\n\tpushq %r8\n\tpushq %r9\n\tpushq %rax
\tsubq $136, %rsp
\tmovdqu %xmm0, 0(%rsp)\n\tmovdqu %xmm1, 16(%rsp)\n\tmovdqu %xmm2, 32(%rsp)\n\tmovdqu %xmm3, 48(%rsp)
\tmovdqu %xmm4, 64(%rsp)\n\tmovdqu %xmm5, 80(%rsp)\n\tmovdqu %xmm6, 96(%rsp)\n\tmovdqu %xmm7, 112(%rsp)
\tleaq .Lbiblioteca(%rip), %rdi
\tmovl 192(%rsp), %esi
\tcall quirel_lazy_resolve
\tmovq %rax, %r11
\tmovdqu 0(%rsp), %xmm0\n\tmovdqu 16(%rsp), %xmm1\n\tmovdqu 32(%rsp), %xmm2\n\tmovdqu 48(%rsp), %xmm3
\tmovdqu 64(%rsp), %xmm4\n\tmovdqu 80(%rsp), %xmm5\n\tmovdqu 96(%rsp), %xmm6\n\tmovdqu 112(%rsp), %xmm7
\taddq $136, %rsp
\tpopq %rax\n\tpopq %r9\n\tpopq %r8\n\tpopq %rcx\n\tpopq %rdx\n\tpopq %rsi\n\tpopq %rdi
\taddq $8, %rsp
\tjmp *%r11
${stubs}
\t.data
\t.p2align 3
/* struct quirel_lazy_lib (src/platform/lazy/lazy.c) */
.Lbiblioteca:
\t.quad .Lsoname
\t.quad .Lnomes
\t.quad .Lposicoes
\t.quad .Ltabela
\t.quad 0
\t.quad ${n}
.Ltabela:
${table}
\t.section .rodata
\t.p2align 2
.Lposicoes:
${offsets}
.Lsoname:\t.asciz \"${soname}\"
.Lnomes:
${strings}
\t.section .note.GNU-stack,\"\",@progbits
")
  file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.tmp)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${real})

  add_library(quirel_lazy_${lib} STATIC ${out})
  target_link_libraries(quirel_lazy_${lib} PUBLIC quirel_lazy)
endfunction()

# quirel_lazy_link(<out-var> <link items>...): the link items with every library of
# QUIREL_LAZY_LIBS (a file path) replaced by the target of its stubs.
function(quirel_lazy_link out)
  set(res)
  foreach(item ${ARGN})
    if(QUIREL_LAZY AND item MATCHES "/lib([^/]+)\\.so(\\.[0-9.]+)?$" AND CMAKE_MATCH_1 IN_LIST QUIREL_LAZY_LIBS)
      set(lib ${CMAKE_MATCH_1})
      quirel_lazy_stubs(${lib} ${item})
      list(APPEND res quirel_lazy_${lib})
    else()
      list(APPEND res ${item})
    endif()
  endforeach()
  set(${out} ${res} PARENT_SCOPE)
endfunction()
