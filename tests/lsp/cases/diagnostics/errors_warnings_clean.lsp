# An error with its notes as related information in the document; a
# warning with severity 2; the empty list once the text is clean, pushed
# and pulled.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,
     "text":"<CHUNK_SYNTAX Id=1 Name=A>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[
     {"range":{"start":{"line":0,"character":25},"end":{"line":0,"character":26}},"severity":1,"source":"vst_c","code":"VST-E0016",
      "message":"chunk 'CHUNK_SYNTAX' is not closed: the text ends before its closing tag",
      "relatedInformation":[
        {"location":{"uri":"file:///w/a.vst","range":{"start":{"line":0,"character":25},"end":{"line":0,"character":26}}},
         "message":"if 'CHUNK_SYNTAX' has no children, end it with '/>' instead of '>'"},
        {"location":{"uri":"file:///w/a.vst","range":{"start":{"line":1,"character":0},"end":{"line":1,"character":0}}},
         "message":"the text ends here"}]}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":2},"contentChanges":[
     {"text":"<CHUNK_SYNTAX Id=70000 Name=A/>\n"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":2,"diagnostics":[
     {"range":{"start":{"line":0,"character":17},"end":{"line":0,"character":22}},"severity":2,"source":"vst_c","code":"VST-W0002",
      "message":"'70000' does not fit in ushort (0 to 65535), written as 4464"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":3},"contentChanges":[
     {"range":{"start":{"line":0,"character":17},"end":{"line":0,"character":22}},"text":"7"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":3,"diagnostics":[]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"kind":"full","items":[]}}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
