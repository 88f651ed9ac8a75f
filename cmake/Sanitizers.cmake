# KORVELLA_SANITIZE turns on AddressSanitizer and UndefinedBehaviorSanitizer for
# everything built after this point, our libraries, programs and tests alike.
if(KORVELLA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
