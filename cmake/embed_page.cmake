# The phone page as one document built into orvik-serve: page.html with page.css and page.js put
# in place of its /*@STYLE@*/ and /*@SCRIPT@*/, and the Content-Security-Policy that lets exactly
# that style and script run (their SHA-256 hashes), so nothing else ever can.
set(_orvik_embed_script ${CMAKE_CURRENT_LIST_DIR}/embed_page.cmake)

function(orvik_embed_page dir out)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${dir} -DOUT=${out} -P ${_orvik_embed_script}
    DEPENDS ${dir}/page.html ${dir}/page.css ${dir}/page.js ${dir}/sw.js
            ${dir}/manifest.webmanifest ${dir}/icon.svg ${_orvik_embed_script}
    COMMENT "Embedding the phone page"
    VERBATIM)
endfunction()

# Base64 of a hex string (CSP hashes are given in base64).
function(_orvik_base64 hex result)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    math(EXPR left "${length} - ${at}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}" ${at} ${left} group)
    math(EXPR bytes "${left} / 2")
    # Pad to three bytes; the padding's characters become '='.
    while(left LESS 6)
      string(APPEND group "00")
      math(EXPR left "${left} + 2")
    endwhile()
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 char)
      string(APPEND text "${char}")
    endforeach()
    if(bytes EQUAL 1)
      string(REGEX REPLACE "..$" "==" text "${text}")
    elseif(bytes EQUAL 2)
      string(REGEX REPLACE ".$" "=" text "${text}")
    endif()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED PAGE_DIR)
  file(READ ${PAGE_DIR}/page.html html)
  file(READ ${PAGE_DIR}/page.css style)
  file(READ ${PAGE_DIR}/page.js script)
  string(SHA256 style_hash "${style}")
  string(SHA256 script_hash "${script}")
  _orvik_base64(${style_hash} style64)
  _orvik_base64(${script_hash} script64)
  string(REPLACE "/*@STYLE@*/" "${style}" html "${html}")
  string(REPLACE "/*@SCRIPT@*/" "${script}" html "${html}")
  get_filename_component(out_dir ${OUT} DIRECTORY)
  file(MAKE_DIRECTORY ${out_dir})
  file(WRITE ${OUT}.html "${html}")
  # The document and the files an installed page fetches beside it, each as a byte array.
  set(arrays "")
  foreach(piece "Document;${OUT}.html" "ServiceWorker;${PAGE_DIR}/sw.js"
          "Manifest;${PAGE_DIR}/manifest.webmanifest" "Icon;${PAGE_DIR}/icon.svg")
    list(GET piece 0 name)
    list(GET piece 1 file)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Lines of 16 bytes keep the generated file readable for a compiler's error message.
    string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const unsigned char kPage${name}[] = {\n${bytes}\n};\n"
           "const size_t kPage${name}Size = ${size};\n")
  endforeach()
  # worker-src and manifest-src: the page over HTTPS registers sw.js and links its manifest.
  set(policy "default-src 'none'; script-src 'sha256-${script64}'; style-src 'sha256-${style64}'; connect-src 'self'; img-src 'self' data:; worker-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
  file(WRITE ${OUT}.tmp
       "// Generated from src/serve/page by cmake/embed_page.cmake; not to be edited.\n"
       "#include \"serve/page_data.h\"\n\n"
       "${arrays}"
       "const char kPagePolicy[] = \"${policy}\";\n")
  file(RENAME ${OUT}.tmp ${OUT})
endif()
