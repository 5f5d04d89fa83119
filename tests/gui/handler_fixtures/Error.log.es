***************************** Registro de errores *****************************

             Exe: {EXE}
         Version: 1.0.0.0
       User name: {USER}
   Computer name: {COMPUTER}
           Fecha: {TODAY}
            Hora: {TIME}
   Memoria libre: {NUMBER}
     Area actual: 0

------------------------- Información del compilador --------------------------

  Versión Winkit: {TEXT}
      Compilador: {TEXT}
Compilador C/C++: {TEXT}
      Plataforma: {TEXT}

----------------------- Información detallada del error -----------------------

      Subsistema: DBFNTX
 Código de error: 1004
          Estado: .T.
     Descripción: Create error
       Operación: 
      Argumentos: 
         Fichero: chequera.dbf
 Código error SO: 5

Pila de llamadas:
  DBCREATE (0)
  TFORM1:BUTTON1CLICK ({LINE})
  TAPPLICATION:RUN ({LINE})
  MAIN ({LINE})

