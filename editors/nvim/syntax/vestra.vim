" Highlighting for Vestra: elements <NAME Param=Value .../> and closing tags,
" comments <!-- ... > that end at the first '>', the !loadsyntax and !raw
" directives, and the values after an '=' (quoted strings with doubled
" quotes, {...} structures and arrays, <class> tags, hexadecimal 0x/$ and
" decimal integers, reals, hex byte runs, bare words). A name or a bare value
" runs up to the first of: blank, tab, line end, = > / , { }.
if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syntax case match
syntax sync minlines=200

" Text between elements: the compiler rejects it ("chunk start expected").
syntax match vestraError /[^[:space:]<\ufeff]\+/

" Values: reached only after an '=' (or a class tag, or inside braces), so
" that a word where a parameter is due reads as its name. Among items that
" start at the same place the one defined last wins, so the plain word
" comes first.
syntax match vestraWord /[^[:space:]=>\/,{}]\+/ contained
syntax match vestraBytes /\%([0-9A-Fa-f]*[A-Fa-f]\)\@=\%([0-9A-Fa-f]*[0-9]\)\@=\%([0-9A-Fa-f]\{2}\)\+\%([[:space:]=>\/,{}]\|$\)\@=/ contained
syntax match vestraFloat /-\=\%(\d\+\.\d*\|\.\d\+\|\d\+\)\%(e-\=\d\+\)\=\%([[:space:]=>\/,{}]\|$\)\@=/ contained
syntax match vestraNumber /-\=\d\+\%([[:space:]=>\/,{}]\|$\)\@=/ contained
syntax match vestraHex /-\=\%(0x\|\$\)[0-9A-Fa-f]*\%([[:space:]=>\/,{}]\|$\)\@=/ contained
syntax region vestraString matchgroup=vestraQuote start=/"/ skip=/""/ end=/"/ contained contains=vestraDoubledQuote
syntax match vestraDoubledQuote /""/ contained
syntax region vestraBraces matchgroup=vestraBrace start=/{/ end=/}\|\ze>/ contained contains=@vestraValue,vestraComma
syntax match vestraComma /,/ contained
syntax match vestraClassTag /<\s*[^[:space:]=>\/,{}]*\s*>/ contained contains=vestraClassName
      \ nextgroup=@vestraValue skipwhite skipnl
syntax match vestraClassName /\%(<\s*\)\@<=[^[:space:]=>\/,{}]\+/ contained
syntax cluster vestraValue contains=vestraWord,vestraBytes,vestraFloat,vestraNumber,vestraHex,vestraString,vestraBraces,vestraClassTag

" Parameters: a name, an '=' and the value after it (blanks and line ends
" may stand between the '=' and the value).
syntax match vestraParamName /[^[:space:]=>\/,{}]\+/ contained
syntax match vestraEquals /=/ contained nextgroup=@vestraValue skipwhite skipnl

" Elements. The element's name follows the '<' directly or after blanks.
syntax region vestraElement matchgroup=vestraTagDelim start=/<\%(\s*[\/!]\)\@!/ end=/\/\=\s*>/
      \ contains=vestraTagName,vestraParamName,vestraEquals
syntax match vestraTagName /\%(<\s*\)\@<=[^[:space:]=>\/,{}]\+/ contained
syntax match vestraClosingTag /<\s*\/[^[:space:]=>\/,{}]*\s*>/ contains=vestraClosingName
syntax match vestraClosingName /\%(\/\)\@<=[^[:space:]=>\/,{}]\+/ contained

" Directives: !loadsyntax, !raw (values each after its <class>) and names
" beginning with '!' that a module defines; the names in any case.
syntax region vestraDirectiveElement matchgroup=vestraTagDelim start=/<\%(\s*!--\)\@!\%(\s*!\)\@=/ end=/\/\=\s*>/
      \ contains=vestraDirective,vestraParamName,vestraEquals
syntax match vestraDirective /\%(<\s*\)\@<=![^[:space:]=>\/,{}]*/ contained
syntax region vestraRaw matchgroup=vestraTagDelim start=/\c<\%(\s*!raw\%([[:space:]=>\/,{}]\|$\)\)\@=/ end=/\/\=\s*>/
      \ contains=vestraDirective,vestraClassTag

syntax region vestraComment start=/<\s*!--/ end=/>/ contains=@Spell

highlight default link vestraError Error
highlight default link vestraWord Constant
highlight default link vestraBytes Number
highlight default link vestraFloat Float
highlight default link vestraNumber Number
highlight default link vestraHex Number
highlight default link vestraString String
highlight default link vestraQuote String
highlight default link vestraDoubledQuote SpecialChar
highlight default link vestraBrace Delimiter
highlight default link vestraComma Delimiter
highlight default link vestraClassTag Delimiter
highlight default link vestraClassName StorageClass
highlight default link vestraParamName Type
highlight default link vestraEquals Operator
highlight default link vestraTagDelim Delimiter
highlight default link vestraTagName Statement
highlight default link vestraClosingTag Delimiter
highlight default link vestraClosingName Statement
highlight default link vestraDirective PreProc
highlight default link vestraComment Comment

let b:current_syntax = 'vestra'

let &cpo = s:cpo_save
unlet s:cpo_save
